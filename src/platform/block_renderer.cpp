/*
 * Turns requests for any number of frames into whole 64-frame steps. render() writes whole steps
 * directly to the caller and keeps the rest of a split step in scratch_ for the next call.
 * renderSteps() applies the commands that are due, then mixes up to the boundary where the next
 * one takes effect.
 */
#include "platform/block_renderer.h"

#include <algorithm>
#include <cstring>

namespace lumor {

void BlockRenderer::render(float* out, int frames, CommandSource& commands) {
    while (frames > 0) {
        // Leftovers go out first. Asked for 100 frames at the start, the loop renders 64 directly,
        // then a step into scratch_, and copies 36 of it; the next call begins with the remaining
        // 28.
        if (scratchPos_ < kStepFrames) {
            const int n = std::min(frames, kStepFrames - scratchPos_);
            std::memcpy(out, scratch_ + scratchPos_ * 2, sizeof(float) * size_t(n) * 2);
            scratchPos_ += n;
            out += n * 2;
            frames -= n;
        } else if (frames >= kStepFrames) {
            const int whole = frames / kStepFrames * kStepFrames;
            renderSteps(out, whole, commands);
            out += whole * 2;
            frames -= whole;
        } else {
            renderSteps(scratch_, kStepFrames, commands);
            scratchPos_ = 0;
        }
    }
}

void BlockRenderer::renderSteps(float* out, std::int64_t frames, CommandSource& commands) {
    while (frames > 0) {
        std::int64_t due = commands.nextDue(stepStart_);
        while (due <= stepStart_) {
            apply(commands.take(), commands);
            due = commands.nextDue(stepStart_);
        }
        // Render up to the step boundary where the next command falls due.
        std::int64_t n = frames;
        // kNeverDue must not reach the rounding, which would overflow. A command due at 100 gives
        // boundary 128, so from 64 one step is rendered before it applies.
        if (due != kNeverDue) {
            const std::int64_t boundary = (due + kStepFrames - 1) / kStepFrames * kStepFrames;
            n = std::min(n, boundary - stepStart_);
        }
        const int count = int(n);
        // Either branch overwrites the block, so it has to come before the voices that add to it.
        if (synth_)
            synth_->render(out, count);
        else
            std::memset(out, 0, sizeof(float) * size_t(count) * 2);
        if (const EffectBuffer* done = effect_.mixInto(out, count)) commands.retire(done);
        for (MixSource* s : sources_) s->mixInto(out, count);
        limiter_.process(out, count);
        stepStart_ += n;
        out += n * 2;
        frames -= n;
    }
}

void BlockRenderer::apply(const RenderCommand& c, CommandSource& commands) {
    const EffectBuffer* old = nullptr;
    switch (c.kind) {
        case RenderCommand::Kind::Midi:
            if (synth_) synth_->send(c.msg);
            break;
        case RenderCommand::Kind::PlayEffect:
            old = effect_.start(c.effect);
            break;
        case RenderCommand::Kind::StopEffect:
            old = effect_.stop();
            break;
        case RenderCommand::Kind::Source:
            c.source->apply(c.msg, synth_);
            break;
    }
    // A buffer displaced by a start or stop goes back to the command source here.
    if (old) commands.retire(old);
}

}  // namespace lumor
