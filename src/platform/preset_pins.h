// Which presets of the built-in synthesizer have their samples in memory, when it holds them
// on demand (SamplePages). The window thread calls prepare() before a message for the
// synthesizer goes into the engine's queue and sent() after: a program change first pins the
// preset FluidSynth will select for it (with FluidSynth's own fallbacks: the bank's program,
// else bank 0's, else bank 0's first; on the drum channel the kit, else kit 0), and a channel's
// first note before any program change pins the preset the channel started with. So the audio
// thread only ever meets samples that are already there, and the first note of a newly chosen
// instrument sounds as soon as any other. A MIDI file's presets are pinned when it is opened.
//
// A preset no channel and no file wants any more is let go of a few seconds later, once the
// audio thread no longer has it on a channel and no voice that may play it sounds (the
// synthesizer's looks at its voices tell). The percussion kit the drum channel starts with stays.
//
// Before the synthesizer is loaded the presets asked for are noted, and attach(), on the
// loading thread before the synthesizer is published, pins them all.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumor {

class BuiltinSynth;
class SamplePages;

class PresetPins {
  public:
    using Preset = std::pair<int, int>;  // (bank, program); bank 128 holds the drum kits

    // From here on the presets asked for are pinned in `synth` (nothing, when it holds all
    // its samples).
    void attach(BuiltinSynth& synth);

    // Window thread: before and after `msg` goes into the queue (`queued` false: the queue was
    // full and it was dropped). prepare() says whether to send it at all: the notes of a channel
    // whose samples could not be read are left out, so they are silent.
    bool prepare(std::uint32_t msg);
    void sent(std::uint32_t msg, bool queued);
    // The presets a MIDI file's channels may select (its drum channel's kits in bank 128), held
    // from now on in place of the last file's; an empty list lets the last file's go.
    void holdFilePresets(const std::vector<Preset>& presets);

    // Once after samples could not be read: the sentence to tell the user (empty otherwise).
    std::string takeProblem();
    // The sentence for the last samples that could not be read.
    std::string problem() const;
    // Whether `preset` is pinned now.
    bool pinned(Preset preset) const;

  private:
    // What a program change asks for (on a keyboard channel, or on a file's: -1).
    struct Request {
        int channel;
        bool drum;
        int bank, program;
        auto operator<=>(const Request&) const = default;
    };
    struct Channel {
        int bank = 0;                    // the bank the next program change selects from
        std::optional<Request> program;  // the last program change; none: as it started
        bool needed = false;             // a program change or a note has needed its preset
        std::optional<Preset> wanted;
    };
    struct Pin {
        std::uint16_t channels = 0;  // the keyboard channels that want it
        bool file = false;
        bool kit = false;          // the drum channel's first kit: kept
        bool unreadable = false;   // its samples could not all be read
        std::uint32_t usedOn = 0;  // the synthesizer channels it may have sounded on
        bool retired = false;
        std::uint64_t look = 0;  // retired: the voice look to wait for
    };

    // The preset the channel has: its last program change's, or the one it started with.
    static Request requestOf(int channel, const Channel& c) {
        return c.program ? *c.program : Request{channel, channel == 9, 0, 0};
    }
    static Request fileRequest(const Preset& p) { return {-1, p.first == 128, p.first, p.second}; }
    std::optional<Preset> resolve(const Request& r) const;
    // Pins the preset `r` selects; the preset, if the SoundFont has one for it.
    std::optional<Preset> need(const Request& r);
    void want(int channel, Channel& c);
    void letGo();

    mutable std::mutex mutex_;
    BuiltinSynth* synth_ = nullptr;
    SamplePages* pages_ = nullptr;
    bool attached_ = false;
    Channel channels_[16];
    std::set<Request> early_;  // asked for before attach()
    std::vector<Preset> earlyFile_;
    std::map<Preset, Pin> pins_;
    std::string problem_;
    bool told_ = false;
};

}  // namespace lumor
