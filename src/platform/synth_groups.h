// The synthesizer of an offline render, spread over the machine's cores. The channels that
// play notes are split into a few groups, each played by a FluidSynth instance of its own, and
// what the groups render is added into the mix group by group, in group order. Which channels
// go together depends only on the session, and every instance applies its own messages at the
// same frames whichever thread renders it, so the sum is the same, bit for bit, on any machine
// and with any number of threads.
//
// (FluidSynth's own parallel voice rendering, synth.cpu-cores, is not: its threads take the
// voices as they come and their sums are added as they finish, so the last bits of the
// floating-point mix change from run to run.)
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/block_renderer.h"
#include "platform/builtin_synth.h"

namespace lumor {

// A MIDI message and the step boundary it is applied at.
struct DueMessage {
    std::int64_t frame;
    std::uint32_t msg;
};

class SynthGroups final : public MixSource {
  public:
    // Never more instances than this, whatever the machine: each renders its own chorus and
    // reverb, which costs about a sixth of a dense piece's synthesis whether it is heard or not.
    static constexpr int kMaxGroups = 4;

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

    // The channels of each group: the channels that play notes, heaviest first, each put in
    // the group with the least work so far. A channel's work is reckoned from its notes: the
    // time each sounds, up to its note-off (or the channel's sound or notes turned off), at
    // most a few seconds, and a second more for its release. One group, empty, when no
    // channel plays: the SoundFont is loaded all the same, so one that cannot be used is an
    // error whatever the session holds.
    static std::vector<std::vector<int>> channelGroups(const std::vector<DueMessage>& messages,
                                                       int sampleRate);

  private:
    static constexpr int kAhead = 3;  // chunks a group may be rendered ahead of the mix

    struct Group {
        std::unique_ptr<BuiltinSynth> synth;
        std::vector<DueMessage> messages;
        size_t next = 0;            // the next message to apply
        std::int64_t position = 0;  // frames rendered
        std::vector<float> slots[kAhead];
        int voices[kAhead] = {};
        int rendered = 0;   // chunks rendered
        bool busy = false;  // a thread is rendering its next chunk
    };

    SynthGroups() = default;
    std::int64_t chunkEnd(int chunk) const;
    void renderChunk(Group& group, int chunk);
    // Under the lock: the group furthest behind that may render its next chunk, or -1.
    int takeWork();
    // Renders the next chunk of group `g`, taken with takeWork; returns with the lock held.
    void doWork(int g, std::unique_lock<std::mutex>& lock);
    void work();
    void waitForChunk(int chunk);

    std::vector<Group> groups_;
    std::vector<std::int64_t> ends_;  // chunk ends, on step boundaries
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    // The chunk being added; the ones before it are done with, and their slots may be
    // rendered again.
    int current_ = 0;
    std::int64_t offset_ = 0;  // frames of it added
    bool ready_ = false;       // the current chunk is rendered in every group
    int voices_ = 0;
};

}  // namespace lumor
