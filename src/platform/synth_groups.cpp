#include "platform/synth_groups.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>

namespace lumor {

namespace {

constexpr std::int64_t kChunkAfterPlan = 8192;

std::int64_t stepCeil(std::int64_t frame) {
    return (frame + kStepFrames - 1) / kStepFrames * kStepFrames;
}

// The channel a word addresses, or -1 for a word without a channel status.
int channelOf(std::uint32_t msg) {
    const int status = int(msg & 0xFF);
    return status >= 0x80 && status < 0xF0 ? status & 0x0F : -1;
}

}  // namespace

std::vector<std::vector<int>> SynthGroups::channelGroups(const std::vector<DueMessage>& messages,
                                                         int sampleRate) {
    const std::int64_t longest = 4 * std::int64_t(sampleRate);
    const std::int64_t release = sampleRate;
    struct Channel {
        std::int64_t work = 0;
        bool notes = false;
        std::array<std::int64_t, 128> start;  // where the key's note began, or -1
    };
    std::array<Channel, 16> channels;
    for (Channel& c : channels) c.start.fill(-1);
    auto end = [&](Channel& c, int key, std::int64_t frame) {
        if (c.start[size_t(key)] < 0) return;
        c.work += std::min(frame - c.start[size_t(key)], longest) + release;
        c.start[size_t(key)] = -1;
    };
    for (const DueMessage& m : messages) {
        const int ch = channelOf(m.msg);
        if (ch < 0) continue;
        Channel& c = channels[size_t(ch)];
        const int kind = int(m.msg & 0xF0);
        const int d1 = int(m.msg >> 8) & 0x7F;
        const int d2 = int(m.msg >> 16) & 0x7F;
        if (kind == 0x90 && d2 > 0) {
            end(c, d1, m.frame);
            c.start[size_t(d1)] = m.frame;
            c.notes = true;
        } else if (kind == 0x80 || kind == 0x90) {
            end(c, d1, m.frame);
        } else if (kind == 0xB0 && (d1 == 120 || d1 == 123)) {  // all sound, all notes off
            for (int key = 0; key < 128; ++key) end(c, key, m.frame);
        }
    }
    std::vector<int> order;
    for (int ch = 0; ch < 16; ++ch) {
        Channel& c = channels[size_t(ch)];
        for (int key = 0; key < 128; ++key)  // never ended: as long as a note is reckoned
            end(c, key, c.start[size_t(key)] < 0 ? 0 : c.start[size_t(key)] + longest);
        if (c.notes) order.push_back(ch);
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return channels[size_t(a)].work > channels[size_t(b)].work;
    });
    std::vector<std::vector<int>> groups(std::clamp<size_t>(order.size(), 1, kMaxGroups));
    std::vector<std::int64_t> load(groups.size(), 0);
    for (int ch : order) {
        const size_t g = size_t(std::min_element(load.begin(), load.end()) - load.begin());
        groups[g].push_back(ch);
        load[g] += channels[size_t(ch)].work;
    }
    return groups;
}

std::unique_ptr<SynthGroups> SynthGroups::create(const SynthConfig& config,
                                                 const std::vector<DueMessage>& messages,
                                                 const std::vector<std::int64_t>& chunkEnds,
                                                 int threads, std::string& problem) {
    std::unique_ptr<SynthGroups> s(new SynthGroups);
    const std::vector<std::vector<int>> channels = channelGroups(messages, config.sampleRate);
    std::array<int, 16> groupOf;
    groupOf.fill(-1);
    for (size_t g = 0; g < channels.size(); ++g)
        for (int ch : channels[g]) groupOf[size_t(ch)] = int(g);
    s->groups_.resize(channels.size());
    for (const DueMessage& m : messages)
        if (const int ch = channelOf(m.msg); ch >= 0 && groupOf[size_t(ch)] >= 0)
            s->groups_[size_t(groupOf[size_t(ch)])].messages.push_back(m);
    for (std::int64_t end : chunkEnds)
        if (const std::int64_t step = stepCeil(end);
            step > (s->ends_.empty() ? 0 : s->ends_.back()))
            s->ends_.push_back(step);

    const int count = int(s->groups_.size());
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, count);
    // Made on threads of their own, which end once they have made them, so that the setting
    // for OpenMP goes with them. The first alone: FluidSynth sets up its tables with the first
    // instance of the process, unguarded, and it reads the samples into the cache the others
    // then share.
    std::vector<std::string> problems(s->groups_.size());
    auto make = [&](int g) {
        prepareSamplesOnThisThread();
        s->groups_[size_t(g)].synth = BuiltinSynth::create(config, problems[size_t(g)]);
    };
    std::thread(make, 0).join();
    if (!s->groups_[0].synth) {
        problem = problems[0];
        return nullptr;
    }
    std::atomic<int> next = 1;
    std::vector<std::thread> helpers;
    for (int i = 0; i < std::min(threads, count - 1); ++i)
        helpers.emplace_back([&] {
            for (int g = next++; g < count; g = next++) make(g);
        });
    for (std::thread& t : helpers) t.join();
    for (int g = 1; g < count; ++g)
        if (!s->groups_[size_t(g)].synth) {
            problem = problems[size_t(g)];
            return nullptr;
        }
    for (int i = 1; i < threads; ++i) s->threads_.emplace_back([p = s.get()] { p->work(); });
    return s;
}

SynthGroups::~SynthGroups() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
}

std::int64_t SynthGroups::chunkEnd(int chunk) const {
    if (size_t(chunk) < ends_.size()) return ends_[size_t(chunk)];
    const std::int64_t last = ends_.empty() ? 0 : ends_.back();
    return last + (chunk - std::int64_t(ends_.size()) + 1) * kChunkAfterPlan;
}

void SynthGroups::renderChunk(Group& group, int chunk) {
    const std::int64_t end = chunkEnd(chunk);
    std::vector<float>& out = group.slots[chunk % kAhead];
    out.resize(size_t(end - group.position) * 2);
    float* p = out.data();
    while (group.position < end) {
        while (group.next < group.messages.size() &&
               group.messages[group.next].frame <= group.position)
            group.synth->send(group.messages[group.next++].msg);
        std::int64_t n = end - group.position;
        if (group.next < group.messages.size())
            n = std::min(n, group.messages[group.next].frame - group.position);
        group.synth->render(p, int(n));
        p += n * 2;
        group.position += n;
    }
    group.voices[chunk % kAhead] = group.synth->activeVoices();
}

int SynthGroups::takeWork() {
    // Chunks past the plan only as the mix asks for them.
    const int limit = std::max(int(ends_.size()), current_ + 1);
    int best = -1;
    for (size_t g = 0; g < groups_.size(); ++g) {
        const Group& group = groups_[g];
        if (group.busy || group.rendered >= current_ + kAhead || group.rendered >= limit) continue;
        if (best < 0 || group.rendered < groups_[size_t(best)].rendered) best = int(g);
    }
    if (best >= 0) groups_[size_t(best)].busy = true;
    return best;
}

void SynthGroups::doWork(int g, std::unique_lock<std::mutex>& lock) {
    Group& group = groups_[size_t(g)];
    const int chunk = group.rendered;
    lock.unlock();
    renderChunk(group, chunk);
    lock.lock();
    ++group.rendered;
    group.busy = false;
    changed_.notify_all();
}

void SynthGroups::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (const int g = takeWork(); g >= 0)
            doWork(g, lock);
        else
            changed_.wait(lock);
    }
}

void SynthGroups::waitForChunk(int chunk) {
    // This thread renders too while it waits.
    std::unique_lock lock(mutex_);
    while (!std::all_of(groups_.begin(), groups_.end(),
                        [&](const Group& g) { return g.rendered > chunk; })) {
        if (const int g = takeWork(); g >= 0)
            doWork(g, lock);
        else
            changed_.wait(lock);
    }
}

void SynthGroups::mixInto(float* interleaved, int frames) {
    while (frames > 0) {
        if (!ready_) {
            waitForChunk(current_);
            ready_ = true;
        }
        const int slot = current_ % kAhead;
        const std::int64_t length =
            chunkEnd(current_) - (current_ == 0 ? 0 : chunkEnd(current_ - 1));
        const int n = int(std::min<std::int64_t>(frames, length - offset_));
        // Group by group, in group order: the same additions whichever thread rendered what.
        for (const Group& g : groups_) {
            const float* src = g.slots[slot].data() + offset_ * 2;
            for (int i = 0; i < n * 2; ++i) interleaved[i] += src[i];
        }
        interleaved += n * 2;
        frames -= n;
        offset_ += n;
        if (offset_ == length) {
            voices_ = std::accumulate(groups_.begin(), groups_.end(), 0,
                                      [&](int v, const Group& g) { return v + g.voices[slot]; });
            offset_ = 0;
            ready_ = false;
            {
                std::lock_guard lock(mutex_);
                ++current_;
            }
            changed_.notify_all();
        }
    }
}

}  // namespace lumor
