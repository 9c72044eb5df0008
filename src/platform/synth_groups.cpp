#include "platform/synth_groups.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>

#include "platform/sample_pages.h"
#include "platform/soundfont.h"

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

int SynthGroups::groupOf(int channel, int key) {
    return channel == kPercussionChannel ? kMelodicGroups + key % (kGroups - kMelodicGroups)
                                         : (key + 3 * channel) % kMelodicGroups;
}

GroupPlan SynthGroups::plan(const std::vector<DueMessage>& messages,
                            const SamplePages::KeyLinks* links,
                            const SamplePages::ProgramSends* sends) {
    constexpr std::uint8_t kBoth = SamplePages::kChorusSend | SamplePages::kReverbSend;
    if (!links || !sends) links = nullptr;
    struct Channel {
        std::array<bool, 128> played{};
        bool whole = false;      // its notes depend on each other: one group plays them all
        std::uint8_t sends = 0;  // the effects it may send to
    };
    std::array<Channel, 16> channels;
    for (Channel& c : channels) c.sends = links ? (*sends)[0] : kBoth;
    for (const DueMessage& m : messages) {
        const int ch = channelOf(m.msg);
        if (ch < 0) continue;
        Channel& c = channels[size_t(ch)];
        const int kind = int(m.msg & 0xF0);
        const int d1 = int(m.msg >> 8) & 0x7F;
        const int d2 = int(m.msg >> 16) & 0x7F;
        if (kind == 0x90 && d2 > 0) {
            c.played[size_t(d1)] = true;
        } else if (kind == 0xB0) {
            // Portamento, its control, legato, mono mode: a note depends on the one before.
            if (d1 == 65 || d1 == 84 || d1 == 68 || d1 == 126) c.whole = true;
            if (d1 == 93 && d2 > 0) c.sends |= SamplePages::kChorusSend;
            if (d1 == 91 && d2 > 0) c.sends |= SamplePages::kReverbSend;
            if (d1 == 98 || d1 == 99) c.sends = kBoth;  // an NRPN may set a send
        } else if (kind == 0xC0 && links) {
            c.sends |= (*sends)[size_t(d1)];
        }
    }
    GroupPlan p;
    for (int ch = 0; ch < 16; ++ch) {
        const Channel& c = channels[size_t(ch)];
        for (int key = 0; key < 128; ++key)
            p.keyGroup[size_t(ch)][size_t(key)] =
                std::int8_t(groupOf(ch, c.whole || !links ? 0 : (*links)[size_t(key)]));
    }
    if (!links) return p;  // every effect runs
    // The reverb runs in every group or in none: even with nothing sent to it, it adds a
    // trace (a few parts in 10^8) to its group's sound, which a group without it would not.
    bool reverb = std::any_of(sends->begin(), sends->end(),
                              [](std::uint8_t s) { return s & SamplePages::kReverbSend; });
    p.chorus = 0;
    for (int ch = 0; ch < 16; ++ch) {
        const Channel& c = channels[size_t(ch)];
        reverb = reverb || (c.sends & SamplePages::kReverbSend);
        if (!(c.sends & SamplePages::kChorusSend)) continue;
        for (int key = 0; key < 128; ++key)
            if (c.played[size_t(key)])
                p.chorus |= std::uint32_t(1) << p.keyGroup[size_t(ch)][size_t(key)];
    }
    p.reverb = reverb ? GroupPlan::kEveryGroup : 0;
    return p;
}

std::unique_ptr<SynthGroups> SynthGroups::create(const SynthConfig& config,
                                                 const std::vector<DueMessage>& messages,
                                                 const std::vector<std::int64_t>& chunkEnds,
                                                 int threads, std::string& problem) {
    // Checked before the file is opened at all: a pipe in its place would keep the render
    // waiting.
    if (const SoundFontFault fault = checkSoundFont(config.soundFont);
        fault != SoundFontFault::None) {
        problem = unusableSoundFontMessage(config.soundFont, fault);
        return nullptr;
    }
    std::unique_ptr<SynthGroups> s(new SynthGroups);
    // The file's layout, for the keys that must stay together; without it (a SoundFont that
    // cannot be read by pages) each channel's notes stay together.
    const std::shared_ptr<SamplePages> layout = SamplePages::open(config.soundFont);
    const GroupPlan plan = SynthGroups::plan(messages, layout ? &layout->exclusiveLinks() : nullptr,
                                             layout ? &layout->effectSends() : nullptr);
    s->groups_ = std::vector<Group>(kGroups);
    for (const DueMessage& m : messages) {
        const int ch = channelOf(m.msg);
        if (ch < 0) continue;  // no sound
        const int kind = int(m.msg & 0xF0);
        if (kind == 0x80 || kind == 0x90 || kind == 0xA0)
            s->groups_[size_t(plan.keyGroup[size_t(ch)][(m.msg >> 8) & 0x7F])].messages.push_back(
                m);
        else
            for (Group& g : s->groups_) g.messages.push_back(m);
    }
    for (std::int64_t end : chunkEnds)
        if (const std::int64_t step = stepCeil(end);
            step > (s->ends_.empty() ? 0 : s->ends_.back()))
            s->ends_.push_back(step);

    const int count = int(s->groups_.size());
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    // Each group rendered by one thread, the mix's own thread taking a share only when there
    // are fewer threads than groups and one each to spare.
    const int workers = threads > count ? count : threads - 1;
    for (int g = 0; g < count; ++g)
        s->groups_[size_t(g)].owner = workers == count ? g + 1 : g % threads;
    // Made on threads of their own, which end once they have made them, so that the setting
    // for OpenMP goes with them. They hold only the samples of the presets their notes play,
    // read as they are first needed, in one copy they share: the first made alone (FluidSynth
    // also fills its tables, unguarded, with the first instance of the process), the others
    // from what it read.
    std::vector<std::string> problems(s->groups_.size());
    auto make = [&](int g) {
        prepareSamplesOnThisThread();
        SynthConfig own = config;
        own.samplesOnDemand = true;
        own.sharedPages = layout;
        own.chorus = config.chorus && (plan.chorus >> g & 1);
        own.reverb = config.reverb && (plan.reverb >> g & 1);
        s->groups_[size_t(g)].synth = BuiltinSynth::create(own, problems[size_t(g)]);
    };
    std::thread(make, 0).join();
    std::atomic<int> next = 1;
    std::vector<std::thread> helpers;
    for (int i = 0; i < std::min(threads, count - 1); ++i)
        helpers.emplace_back([&] {
            for (int g = next++; g < count; g = next++) make(g);
        });
    for (std::thread& t : helpers) t.join();
    for (int g = 0; g < count; ++g)
        if (!s->groups_[size_t(g)].synth) {
            problem = problems[size_t(g)];
            return nullptr;
        }
    for (int w = 1; w <= workers; ++w) s->threads_.emplace_back([p = s.get(), w] { p->work(w); });
    return s;
}

SynthGroups::~SynthGroups() {
    stopping_ = true;
    current_.fetch_add(1);  // wakes the threads waiting for the mix to move on
    current_.notify_all();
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
               group.messages[group.next].frame <= group.position) {
            const std::uint32_t msg = group.messages[group.next++].msg;
            // A note's preset read in before the note starts, as it first plays (the groups
            // share the pages).
            if (SamplePages* pages = group.synth->samplePages();
                pages && (msg & 0xF0) == 0x90 && (msg >> 16 & 0x7F) > 0) {
                const int preset = group.synth->channelPreset(int(msg & 0x0F));
                const std::lock_guard lock(pins_);
                if (preset >= 0 && !pages->holds(preset / 128, preset % 128) &&
                    !pages->pin(preset / 128, preset % 128))
                    group.unread.store(true, std::memory_order_relaxed);
            }
            group.synth->send(msg);
        }
        std::int64_t n = end - group.position;
        if (group.next < group.messages.size())
            n = std::min(n, group.messages[group.next].frame - group.position);
        group.synth->render(p, int(n));
        p += n * 2;
        group.position += n;
    }
    group.voices[chunk % kAhead] = group.synth->activeVoices();
}

void SynthGroups::work(int owner) {
    // Each thread lets go of its own groups' synthesizers when done, side by side.
    struct LetGo {
        SynthGroups& s;
        int owner;
        ~LetGo() {
            for (Group& g : s.groups_)
                if (g.owner == owner) g.synth.reset();
        }
    } letGo{*this, owner};
    while (!stopping_.load(std::memory_order_acquire)) {
        const int current = current_.load(std::memory_order_acquire);
        // Chunks past the plan only as the mix asks for them.
        const int limit = std::min(current + kAhead, std::max(int(ends_.size()), current + 1));
        Group* next = nullptr;
        for (Group& g : groups_)
            if (g.owner == owner && g.rendered.load(std::memory_order_relaxed) < limit &&
                (!next || g.rendered.load(std::memory_order_relaxed) <
                              next->rendered.load(std::memory_order_relaxed)))
                next = &g;
        if (!next) {
            current_.wait(current, std::memory_order_acquire);
            continue;
        }
        const int chunk = next->rendered.load(std::memory_order_relaxed);
        renderChunk(*next, chunk);
        next->rendered.store(chunk + 1, std::memory_order_release);
        next->rendered.notify_one();
    }
}

void SynthGroups::waitForChunk(int chunk) {
    // This thread renders its own groups' chunk first.
    for (Group& g : groups_)
        if (g.owner == 0)
            while (g.rendered.load(std::memory_order_relaxed) <= chunk) {
                renderChunk(g, g.rendered.load(std::memory_order_relaxed));
                g.rendered.fetch_add(1, std::memory_order_release);
            }
    for (Group& g : groups_)
        for (int r; (r = g.rendered.load(std::memory_order_acquire)) <= chunk;)
            g.rendered.wait(r, std::memory_order_acquire);
}

bool SynthGroups::samplesUnread() const {
    return std::any_of(groups_.begin(), groups_.end(),
                       [](const Group& g) { return g.unread.load(std::memory_order_relaxed); });
}

void SynthGroups::mixInto(float* interleaved, int frames) {
    while (frames > 0) {
        if (!ready_) {
            waitForChunk(current_.load(std::memory_order_relaxed));
            ready_ = true;
        }
        const int current = current_.load(std::memory_order_relaxed);
        const int slot = current % kAhead;
        const std::int64_t length = chunkEnd(current) - (current == 0 ? 0 : chunkEnd(current - 1));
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
            current_.fetch_add(1, std::memory_order_release);
            current_.notify_all();
        }
    }
}

}  // namespace lumor
