// The mix, rendered in FluidSynth's 64-frame steps. Timed commands (MIDI messages and
// effect starts and stops) are applied at the first step boundary at or after the stream
// frame they fall due, so where a note starts depends only on its time. The live audio
// callback and the offline renderer both render through this class, and the master
// limiter is its last stage: what leaves it (and what the recorder taps) never clips.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "platform/builtin_synth.h"
#include "platform/effect_voice.h"
#include "platform/peak_limiter.h"

namespace lumor {

inline constexpr int kStepFrames = 64;
inline constexpr std::int64_t kNeverDue = std::numeric_limits<std::int64_t>::max();

class MixSource;

struct RenderCommand {
    // Source: a command word for a further voice of the mix (the MIDI file player), applied
    // between two renders of the synthesizer, as MIDI messages are.
    enum class Kind : std::uint8_t { Midi, PlayEffect, StopEffect, Source };
    Kind kind = Kind::Midi;
    std::uint32_t msg = 0;
    const EffectBuffer* effect = nullptr;
    MixSource* source = nullptr;
};

// Where the renderer takes its commands from, in the order they were made.
class CommandSource {
  public:
    virtual ~CommandSource() = default;
    // The stream frame at which the next command falls due. A value at or before
    // `frame` means take() now; later values promise that nothing is due before them.
    virtual std::int64_t nextDue(std::int64_t frame) = 0;
    virtual RenderCommand take() = 0;
    // A buffer the effect voice has let go of.
    virtual void retire(const EffectBuffer* buffer) = 0;
};

// A further voice of the mix (a media player, say): adds its sound into the block, after the
// synthesizer has rendered it.
class MixSource {
  public:
    virtual ~MixSource() = default;
    virtual void mixInto(float* interleaved, int frames) = 0;
    // A command word sent to this voice through the command queue, with the synthesizer
    // the mix renders (null: none), which may be used here.
    virtual void apply(std::uint32_t /*word*/, BuiltinSynth* /*synth*/) {}
};

class BlockRenderer {
  public:
    explicit BlockRenderer(int sampleRate) : limiter_(sampleRate) {}

    // The synthesizer to render (null: silence). Used from the next step on.
    void setSynth(BuiltinSynth* synth) { synth_ = synth; }
    bool hasSynth() const { return synth_ != nullptr; }
    // Adds a voice to the mix; call before rendering starts.
    void addSource(MixSource* source) { sources_.push_back(source); }

    // Renders the next `frames` interleaved stereo frames of the stream, any count.
    void render(float* out, int frames, CommandSource& commands);

    // Frames handed out so far: the stream frame of the next frame rendered.
    std::int64_t position() const { return stepStart_ - (kStepFrames - scratchPos_); }
    // Stops the effect voice at once (used when tearing down).
    const EffectBuffer* releaseEffect() { return effect_.stop(); }

  private:
    void renderSteps(float* out, std::int64_t frames, CommandSource& commands);
    void apply(const RenderCommand& c, CommandSource& commands);

    BuiltinSynth* synth_ = nullptr;
    EffectVoice effect_;
    std::vector<MixSource*> sources_;
    PeakLimiter limiter_;
    std::int64_t stepStart_ = 0;  // frame where the next step starts
    // A step rendered ahead when a caller asks for a count that is not whole steps.
    float scratch_[kStepFrames * 2] = {};
    int scratchPos_ = kStepFrames;
};

}  // namespace lumor
