// Plays a MIDI file into the built-in synthesizer through FluidSynth's file player, with the
// synthesizer touched only on the audio thread. Each file gets a player of its own, driven by a
// small timer synthesizer of its own (no SoundFont, no voices: the player's "sample" timing
// source ticks as that synthesizer renders), and the player's events go to the built-in
// synthesizer's file channels (BuiltinSynth::kFileChannelBase on). The window thread parses
// the file and lets the player load it (every allocation happens there), keeping the events
// the load plays at once; then hands the player to the audio thread by a command through the
// render queue. The callback renders the timer only while the file plays, so a pause stops
// the player's clock. A player the callback has let go of is freed on the window thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio_engine.h"
#include "platform/block_renderer.h"
#include "platform/midi_file.h"

struct _fluid_midi_event_t;

namespace lumor {

class MidiFilePlayer : public MixSource {
  public:
    // Players handed to the callback and not yet let go of; opening more fails.
    static constexpr int kSlots = 8;

    // Add it to the engine's mix before the callback first runs.
    explicit MidiFilePlayer(AudioEngine& engine);
    // Only once the callback no longer runs.
    ~MidiFilePlayer() override;
    MidiFilePlayer(const MidiFilePlayer&) = delete;
    MidiFilePlayer& operator=(const MidiFilePlayer&) = delete;

    // Window thread. Takes the file, at its start, stopped, at full volume; false when the
    // player cannot load it (nothing is open then).
    bool open(std::unique_ptr<MidiFile> file);
    void close();
    void play();
    void pause();
    // Stops and moves to `ms` (within the file).
    void seek(long ms);
    long position() const;
    // True while it plays (false once the end is reached).
    bool playing() const;
    // 0..1000: the file's channel volumes scaled so that the sound's amplitude scales by
    // volume / 1000, as a sound file's samples do.
    void setVolume(int volume);

    // Audio thread.
    void mixInto(float* interleaved, int frames) override;
    void apply(std::uint32_t word, BuiltinSynth* synth) override;

  private:
    struct Slot;
    enum Op : std::uint32_t { kAttach, kDetach, kPlay, kPause, kSeek, kVolume };
    static constexpr int kArgBits = 29;
    static constexpr std::uint32_t kArgMask = (1u << kArgBits) - 1;

    // What the callback has done since the last attach or seek, in one word: how many of those
    // it has applied (low 16 bits), whether the file has played since then and has ended, and
    // the player's tick.
    static std::uint64_t pack(std::uint32_t serial, bool moved, bool ended, std::int64_t tick);
    // A player for `file` on a timer synthesizer of its own, not yet loaded; null when
    // FluidSynth cannot make one.
    static std::unique_ptr<Slot> makePlayer(const MidiFile& file);
    static int onEvent(void* data, _fluid_midi_event_t* event);

    bool send(Op op, std::uint32_t arg = 0);
    void reclaim();
    // Audio thread.
    void dispatch(_fluid_midi_event_t* event);
    void resetChannels();
    void releaseNotes();
    void letGo();
    int scaledVolume(int value) const;
    void publish();

    AudioEngine& engine_;

    // Window thread.
    struct Entry {
        std::unique_ptr<Slot> slot;
        bool inUse = false;
        std::atomic<bool> released{false};  // the callback has let go of it
    };
    Entry entries_[kSlots];
    std::unique_ptr<MidiFile> file_;  // the open file's tempo map
    bool open_ = false;
    bool playing_ = false;
    long base_ = 0;  // the position until the callback has moved on from the last open or seek
    std::uint32_t serial_ = 0;

    std::atomic<std::uint64_t> progress_{0};

    // Audio thread.
    Slot* active_ = nullptr;
    int activeEntry_ = -1;
    _fluid_synth_t* synth_ = nullptr;
    bool running_ = false;  // playing
    bool ended_ = false;
    bool moved_ = false;
    bool primed_ = false;  // the events of the load have been played
    bool dropOpeningNotes_ = false;
    std::int64_t pendingSeek_ = -1;
    std::uint32_t applied_ = 0;
    float gain_ = 1.0f;        // the square root of volume / 1000 (channel volume is squared)
    int fileVolume_[16] = {};  // each channel's volume as the file set it
};

}  // namespace lumor
