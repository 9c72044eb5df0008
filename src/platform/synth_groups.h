// The synthesizer of an offline render, spread over the machine's cores. The notes are shared
// out among a few FluidSynth instances, each rendering its share of them, and what they render
// is added into the mix instance by instance, in a fixed order. Which instance plays what
// depends only on the session and the SoundFont, and every instance applies its own messages at
// the same frames whichever thread renders it, so the sum is the same, bit for bit, on any
// machine and with any number of threads.
//
// (FluidSynth's own parallel voice rendering, synth.cpu-cores, is not: its threads take the
// voices as they come and their sums are added as they finish, so the last bits of the
// floating-point mix change from run to run.)
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/block_renderer.h"
#include "platform/builtin_synth.h"
#include "platform/sample_pages.h"

namespace lumor {

// A MIDI message and the step boundary it is applied at.
struct DueMessage {
    std::int64_t frame;
    std::uint32_t msg;
};

// Which instance plays what. A channel's notes are shared out by key: every note of a key is
// played by one instance, which its note-offs and key pressure go to as well, while the
// channel's other messages (programs, controllers, pitch bend) go to every instance. Keys an
// exclusive class of the SoundFont ties together (a drum kit's hi-hats) are played by one
// instance, and so is a whole channel whose notes depend on each other otherwise (portamento,
// legato or mono mode). Which instance plays a key depends on the channel and the key alone,
// not on the rest of the session, so a render of the first minutes of a session (a take)
// gives the very bytes that a render of all of it has there.
struct GroupPlan {
    std::array<std::array<std::int8_t, 128>, 16> keyGroup{};  // the group of a channel's key
    // Bit g: group g's chorus, or its reverb, runs. A chorus nothing is sent to adds exactly
    // nothing, and is not run.
    static constexpr std::uint32_t kEveryGroup = ~std::uint32_t(0);
    std::uint32_t chorus = kEveryGroup, reverb = kEveryGroup;
};

class SynthGroups final : public MixSource {
  public:
    // The instances, whatever the session and the machine. Each renders its own reverb, which
    // costs about a tenth of a dense piece's synthesis whether it is heard or not, so on a
    // machine of fewer than four cores a render takes longer than on one instance. Eight for
    // the melodic channels and four for the percussion channel, the densest part of most
    // pieces (a hi-hat in sixteenths): of 8, 10, 12 and 16 groups shared out by key alone, and
    // of this, it evened out the synthesizers' work on the benchmark's dense piece best.
    static constexpr int kGroups = 12;
    static constexpr int kMelodicGroups = 8;
    static constexpr int kPercussionChannel = 9;
    static_assert(kGroups <= 32, "a group is a bit of GroupPlan's effects");

    // `messages` in the order they are applied; messages on channels that play no note are
    // left out, since they make no sound. The sound is rendered in chunks that end at
    // `chunkEnds` (increasing, each taken up to its step boundary), the points where the caller
    // asks for activeVoices(); then on in chunks of 8192 frames. `threads` render it (0: one
    // per core; never more than one per group). Null with `problem` set when a synthesizer
    // cannot be made.
    static std::unique_ptr<SynthGroups> create(const SynthConfig& config,
                                               const std::vector<DueMessage>& messages,
                                               const std::vector<std::int64_t>& chunkEnds,
                                               int threads, std::string& problem);
    ~SynthGroups() override;
    SynthGroups(const SynthGroups&) = delete;
    SynthGroups& operator=(const SynthGroups&) = delete;

    // Adds the next `frames` frames of the groups' sound (asked for in whole steps, as the
    // block renderer does).
    void mixInto(float* interleaved, int frames) override;
    // Voices still sounding in all groups at the end of the last chunk added whole.
    int activeVoices() const { return voices_; }
    int groups() const { return int(groups_.size()); }

    // The plan for `messages`: the keys of channel `channel` tied to key `key` (the lowest
    // of them; the channel's key 0 for a whole channel) are played by group groupOf(channel,
    // key): (key + 3 × channel) mod 8 on a melodic channel, 8 + key mod 4 on the percussion
    // channel, so that the notes of a melody, a chord or a drum part are spread over the
    // groups.
    // The chorus runs in a group that plays notes of a channel that may send to it (through a
    // controller or NRPN of the session, or a preset of a program the channel plays, 0
    // included, where FluidSynth falls back to); the reverb in every group when anything may
    // send to it. Without `links` and `sends` (a SoundFont whose layout is not read), channels
    // are not split and every effect runs.
    static GroupPlan plan(const std::vector<DueMessage>& messages,
                          const SamplePages::KeyLinks* links,
                          const SamplePages::ProgramSends* sends);
    static int groupOf(int channel, int key);

    // Whether a preset's samples could not be read from the SoundFont when a note needed them
    // (those notes were silent).
    bool samplesUnread() const;

  private:
    // Chunks a group may be rendered ahead of the mix: enough for the groups' work to even out
    // over a few seconds of the piece (each group's notes come and go).
    static constexpr int kAhead = 32;

    struct Group {
        std::unique_ptr<BuiltinSynth> synth;
        std::vector<DueMessage> messages;
        size_t next = 0;            // the next message to apply
        std::int64_t position = 0;  // frames rendered
        std::vector<float> slots[kAhead];
        int voices[kAhead] = {};
        int owner = 0;                     // the thread that renders it (0: the mix's)
        std::atomic<int> rendered = 0;     // chunks rendered
        std::atomic<bool> unread = false;  // a preset's samples could not be read
    };

    SynthGroups() = default;
    std::int64_t chunkEnd(int chunk) const;
    void renderChunk(Group& group, int chunk);
    // Renders the chunks of thread `owner`'s groups, each as far ahead as it may go, until
    // the synthesizers are let go.
    void work(int owner);
    void waitForChunk(int chunk);

    std::vector<Group> groups_;
    std::vector<std::int64_t> ends_;  // chunk ends, on step boundaries
    std::vector<std::thread> threads_;
    std::mutex pins_;  // the groups' shared sample pages
    std::atomic<bool> stopping_ = false;
    // The chunk being added; the ones before it are done with, and their slots may be
    // rendered again.
    std::atomic<int> current_ = 0;
    std::int64_t offset_ = 0;  // frames of it added
    bool ready_ = false;       // the current chunk is rendered in every group
    int voices_ = 0;
};

}  // namespace lumor
