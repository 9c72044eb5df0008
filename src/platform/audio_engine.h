// The live mix: MIDI messages and voice commands stamped with the clock's time reach
// the audio callback through a lock-free queue and are rendered one period behind, at
// the 64-frame step their time maps to on the stream clock, so timed music keeps its exact
// distances. Prompt messages (what a person plays, and the sound effects) come through a
// queue of their own and are applied at the first step the callback renders after they
// arrive. The callback never waits, allocates or touches a file.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ports.h"
#include "platform/block_renderer.h"
#include "platform/spsc_queue.h"

namespace lumor {

// Receives every block the callback rendered, on the audio thread (the recorder's way
// into the mix). It must not wait, allocate or do file I/O either.
class AudioTap {
  public:
    virtual ~AudioTap() = default;
    virtual void tapBlock(const float* interleaved, int frames) = 0;
};

class AudioEngine {
  public:
    static constexpr int kSampleRate = 44100;
    static constexpr std::size_t kQueueCapacity = 16384;
    static constexpr std::size_t kPromptCapacity = 4096;

    // The callback reads `clock` too, so it must be safe to read from another thread.
    AudioEngine(const Clock& clock, int periodFrames);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // UI thread. False when the queue is full and the message was dropped.
    bool sendMidi(std::uint32_t msg);
    // The same for a prompt message: it does not wait out the period, and goes ahead of
    // clocked messages sent before it that are not due yet. A note-on or note-off of a key
    // whose clocked note-on or note-off may not be applied yet goes out on the clock instead,
    // after it: a key pressed just after a timer ended that note sounds on, and one let go
    // just after a timer started it leaves no note hanging.
    bool sendMidiPrompt(std::uint32_t msg);
    // Effects are started and stopped by a person (the effect keys, the effect lists): they
    // go the prompt way.
    void playEffect(std::unique_ptr<EffectBuffer> buffer);
    void stopEffect();
    // Frees the effect buffers the callback has let go of.
    void collectRetired();
    // Sends a command word to a voice added with addSource; false when the queue is full.
    bool sendToSource(MixSource* source, std::uint32_t word);

    // Until one of these is called the callback renders silence and keeps every
    // message queued. After publishSynth the messages reach the synthesizer; after
    // publishNoSynth they are dropped. Effects play in both cases. Any thread, once.
    void publishSynth(BuiltinSynth* synth);
    void publishNoSynth();

    // Sets the tap (null: none); returns once the callback no longer uses the old one.
    void setTap(AudioTap* tap);
    // Adds a further voice to the mix (the media player, say). Only before the callback
    // first runs.
    void addSource(MixSource* source) { renderer_.addSource(source); }

    // The audio callback: renders `frames` interleaved stereo float frames. Called by
    // one thread at a time.
    void render(float* out, int frames);

    // The stream frame a clocked message stamped `t` falls due at: its time on the stream
    // clock plus one period. It is applied at the first step boundary at or after that frame.
    // Audio thread (or the thread driving render()).
    std::int64_t dueFrame(TimeUs t) const;
    int periodFrames() const { return period_; }
    int latencyFrames() const { return period_; }

    // Counters, readable from any thread.
    std::uint64_t eventsTaken() const { return taken_.load(std::memory_order_relaxed); }
    std::uint64_t noteOnsTaken() const { return noteOns_.load(std::memory_order_relaxed); }
    std::uint64_t eventsDropped() const { return dropped_.load(std::memory_order_relaxed); }
    std::uint64_t framesRendered() const { return frames_.load(std::memory_order_relaxed); }
    std::uint64_t clockResyncs() const { return resyncs_.load(std::memory_order_relaxed); }

  private:
    struct Event {
        TimeUs t = 0;
        RenderCommand cmd;
    };
    enum class SynthState : int { Pending, Ready, None };
    class Source;

    bool push(const RenderCommand& cmd);
    bool pushPrompt(const RenderCommand& cmd);
    void syncStreamClock();

    const Clock& clock_;
    const int period_;
    SpscQueue<Event> events_{kQueueCapacity};
    SpscQueue<RenderCommand> prompt_{kPromptCapacity};
    SpscQueue<const EffectBuffer*> retired_{256};
    int effectsInFlight_ = 0;  // UI thread: buffers handed over and not yet collected
    // UI thread: the clock time of the last clocked note-on or note-off of each channel's key.
    std::array<TimeUs, 16 * 128> lastClockedNote_;

    std::atomic<SynthState> state_{SynthState::Pending};
    std::atomic<BuiltinSynth*> synth_{nullptr};
    std::atomic<AudioTap*> tap_{nullptr};
    std::atomic<std::uint64_t> callbacks_{0};  // odd while a callback runs

    // Audio thread only.
    SynthState callbackState_ = SynthState::Pending;
    BlockRenderer renderer_;
    std::unique_ptr<Source> source_;
    bool clockStarted_ = false;
    double streamStartUs_ = 0;  // clock time of stream frame 0

    std::atomic<std::uint64_t> taken_{0}, noteOns_{0}, dropped_{0}, frames_{0}, resyncs_{0};
};

}  // namespace lumor
