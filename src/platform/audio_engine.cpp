#include "platform/audio_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace lumor {

// The callback's view of the queues: clocked messages in the order sent, each due at its
// frame, and prompt messages in the order sent, due at once.
class AudioEngine::Source : public CommandSource {
  public:
    explicit Source(AudioEngine& e) : e_(e) {}

    std::int64_t nextDue(std::int64_t frame) override {
        if (e_.callbackState_ == SynthState::Pending) return kNeverDue;
        step_ = frame;
        // Nothing queued: look again at the next step, a message may arrive meanwhile.
        std::int64_t due = frame + kStepFrames;
        if (const Event* head = e_.events_.front()) due = e_.dueFrame(head->t);
        return e_.prompt_.front() ? std::min(due, frame) : due;
    }

    RenderCommand take() override {
        // A clocked message due at this step was sent before any prompt one waiting here.
        RenderCommand cmd;
        const Event* head = e_.events_.front();
        if (head && e_.dueFrame(head->t) <= step_) {
            cmd = head->cmd;
            e_.events_.pop();
        } else {
            cmd = *e_.prompt_.front();
            e_.prompt_.pop();
        }
        e_.taken_.fetch_add(1, std::memory_order_relaxed);
        if (cmd.kind == RenderCommand::Kind::Midi && (cmd.msg & 0xF0) == 0x90 &&
            (cmd.msg >> 16 & 0x7F) != 0)
            e_.noteOns_.fetch_add(1, std::memory_order_relaxed);
        return cmd;
    }

    void retire(const EffectBuffer* buffer) override {
        // The queue holds more than the buffers that can be in flight, so this succeeds.
        e_.retired_.push(buffer);
    }

  private:
    AudioEngine& e_;
    std::int64_t step_ = 0;  // the step nextDue was last asked about
};

AudioEngine::AudioEngine(const Clock& clock, int periodFrames)
    : clock_(clock),
      period_(periodFrames > 0 ? periodFrames : 128),
      renderer_(kSampleRate),
      source_(std::make_unique<Source>(*this)) {
    lastClockedNote_.fill(std::numeric_limits<TimeUs>::min() / 2);
}

AudioEngine::~AudioEngine() {
    // The callback has stopped by now: free what is still queued or playing.
    while (const Event* e = events_.front()) {
        delete e->cmd.effect;
        events_.pop();
    }
    while (const RenderCommand* c = prompt_.front()) {
        delete c->effect;
        prompt_.pop();
    }
    delete renderer_.releaseEffect();
    while (const EffectBuffer* const* b = retired_.front()) {
        delete *b;
        retired_.pop();
    }
}

bool AudioEngine::push(const RenderCommand& cmd) {
    if (events_.push(Event{clock_.now(), cmd})) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

namespace {

// The index of a note-on's or note-off's channel and key; -1 for any other message.
int noteSlot(std::uint32_t msg) {
    const std::uint32_t kind = msg & 0xF0;
    if (kind != 0x80 && kind != 0x90) return -1;
    return int(msg & 0x0F) * 128 + int(msg >> 8 & 0x7F);
}

}  // namespace

bool AudioEngine::sendMidi(std::uint32_t msg) {
    RenderCommand cmd;
    cmd.msg = msg;
    if (const int slot = noteSlot(msg); slot >= 0) lastClockedNote_[size_t(slot)] = clock_.now();
    return push(cmd);
}

bool AudioEngine::sendMidiPrompt(std::uint32_t msg) {
    // A clocked message sent at t is applied by the step after t plus a period, a prompt one
    // at the next callback, no earlier than now: within a period and a step of t they may
    // cross. A further period leaves room for a late callback.
    if (const int slot = noteSlot(msg); slot >= 0) {
        const TimeUs pending = TimeUs(2 * period_ + kStepFrames) * 1'000'000 / kSampleRate;
        if (clock_.now() - lastClockedNote_[size_t(slot)] < pending) return sendMidi(msg);
    }
    RenderCommand cmd;
    cmd.msg = msg;
    return pushPrompt(cmd);
}

bool AudioEngine::pushPrompt(const RenderCommand& cmd) {
    if (prompt_.push(cmd)) return true;
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return false;
}

bool AudioEngine::sendToSource(MixSource* source, std::uint32_t word) {
    RenderCommand cmd;
    cmd.kind = RenderCommand::Kind::Source;
    cmd.msg = word;
    cmd.source = source;
    return push(cmd);
}

void AudioEngine::playEffect(std::unique_ptr<EffectBuffer> buffer) {
    collectRetired();
    // Bounded so the retire queue can always take every buffer back.
    if (!buffer || effectsInFlight_ >= 64) return;
    RenderCommand cmd;
    cmd.kind = RenderCommand::Kind::PlayEffect;
    cmd.effect = buffer.get();
    if (!pushPrompt(cmd)) return;
    buffer.release();
    ++effectsInFlight_;
}

void AudioEngine::stopEffect() {
    collectRetired();
    RenderCommand cmd;
    cmd.kind = RenderCommand::Kind::StopEffect;
    pushPrompt(cmd);
}

void AudioEngine::collectRetired() {
    while (const EffectBuffer* const* b = retired_.front()) {
        delete *b;
        retired_.pop();
        --effectsInFlight_;
    }
}

void AudioEngine::publishSynth(BuiltinSynth* synth) {
    synth_.store(synth, std::memory_order_release);
    state_.store(SynthState::Ready, std::memory_order_release);
}

void AudioEngine::publishNoSynth() { state_.store(SynthState::None, std::memory_order_release); }

void AudioEngine::setTap(AudioTap* tap) {
    // A callback that started before the store may still hold the old tap: wait for it.
    tap_.store(tap);
    const std::uint64_t seq = callbacks_.load();
    if (seq % 2 == 0) return;
    while (callbacks_.load() == seq) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

std::int64_t AudioEngine::dueFrame(TimeUs t) const {
    const double f = std::ceil((double(t) - streamStartUs_) * kSampleRate * 1e-6);
    return (f > 0 ? std::int64_t(f) : 0) + latencyFrames();
}

void AudioEngine::syncStreamClock() {
    // The stream clock is frames handed out over the rate, anchored to the clock. Small
    // differences (callback jitter, a device clock that runs a little off) are eased in;
    // a jump of more than two periods (a stall, a device restart) re-anchors it.
    const double now = double(clock_.now());
    const double framesUs = double(renderer_.position()) * 1e6 / kSampleRate;
    if (!clockStarted_) {
        streamStartUs_ = now - framesUs;
        clockStarted_ = true;
        return;
    }
    const double error = now - (streamStartUs_ + framesUs);
    if (std::abs(error) > 2.0 * period_ * 1e6 / kSampleRate) {
        streamStartUs_ += error;
        resyncs_.fetch_add(1, std::memory_order_relaxed);
    } else {
        streamStartUs_ += error / 16;
    }
}

void AudioEngine::render(float* out, int frames) {
    callbacks_.fetch_add(1);
    // One view of the synthesizer per callback, so nothing is taken before it can be applied.
    callbackState_ = state_.load(std::memory_order_acquire);
    if (callbackState_ == SynthState::Ready && !renderer_.hasSynth())
        renderer_.setSynth(synth_.load(std::memory_order_acquire));
    syncStreamClock();
    renderer_.render(out, frames, *source_);
    if (AudioTap* tap = tap_.load()) tap->tapBlock(out, frames);
    frames_.fetch_add(std::uint64_t(frames), std::memory_order_relaxed);
    callbacks_.fetch_add(1);
}

}  // namespace lumor
