/*
 * Keeps the sample pages of presets pinned while a channel, the file list or the drum kit claims
 * them, and unpins them some time after the last claim ends. Until attach() supplies the
 * synthesizer, requests only collect; attach() then replays them through need(), which every pin
 * goes through. prepare() pins what a message calls for, sent() records the claim once the message
 * is queued, and letGo() sweeps out unclaimed pins. The public methods take mutex_; the private
 * helpers rely on their caller holding it.
 */
#include "platform/preset_pins.h"

#include "platform/builtin_synth.h"
#include "platform/sample_pages.h"
#include "platform/soundfont.h"

namespace lumor {

namespace {

constexpr int kDrumChannel = 9;
// One above the highest bank a bank select can set here (0 to 127), so no melodic channel reaches
// it that way.
constexpr int kDrumBank = 128;
// The channels a MIDI file plays on.
constexpr std::uint32_t kFileChannels = 0xFFFFu << BuiltinSynth::kFileChannelBase;
// A preset nothing wants stays about five seconds of sound, so that music going back and forth
// between instruments (the editor's bars, a score's presets) reads each of them once.
constexpr std::uint64_t kLingerLooks = 5 * 44100 / BuiltinSynth::kVoiceLookFrames;

}  // namespace

// Without preset 8:30 a melodic request falls to 0:30, then to 0:0. Pins are keyed by the result,
// so several requests may share one.
std::optional<PresetPins::Preset> PresetPins::resolve(const Request& r) const {
    const auto has = [&](int bank, int program) { return pages_->hasPreset(bank, program); };
    if (r.drum) {
        if (has(kDrumBank, r.program)) return Preset{kDrumBank, r.program};
        if (has(kDrumBank, 0)) return Preset{kDrumBank, 0};
        return std::nullopt;
    }
    if (has(r.bank, r.program)) return Preset{r.bank, r.program};
    if (has(0, r.program)) return Preset{0, r.program};
    if (has(0, 0)) return Preset{0, 0};
    return std::nullopt;
}

std::optional<PresetPins::Preset> PresetPins::need(const Request& r) {
    if (!attached_) {
        early_.insert(r);
        return std::nullopt;
    }
    if (!pages_) return std::nullopt;
    const std::optional<Preset> p = resolve(r);
    if (!p) return p;
    const auto [it, added] = pins_.try_emplace(*p);
    it->second.retired = false;
    // A negative channel marks a file request, which may sound on any file channel. Bits only
    // accumulate while the pin exists, since old notes may ring on after a channel moves away.
    it->second.usedOn |= r.channel < 0 ? kFileChannels : 1u << r.channel;
    if (added && !pages_->pin(p->first, p->second)) {
        // The failed entry stays in the map, so the read is not repeated and prepare() can refuse
        // its notes.
        it->second.unreadable = true;
        const SoundFontFault fault = checkSoundFont(pages_->path());
        problem_ = unusableSoundFontMessage(
            pages_->path(), fault == SoundFontFault::None ? SoundFontFault::Damaged : fault);
    }
    return p;
}

// Moves the channel's claim: going from 0:0 to 0:40, channel 3 clears bit 0x0008 there and sets it
// here.
void PresetPins::want(int channel, Channel& c) {
    const std::optional<Preset> p = need(requestOf(channel, c));
    if (c.wanted && c.wanted != p) {
        if (auto it = pins_.find(*c.wanted); it != pins_.end())
            it->second.channels &= std::uint16_t(~(1u << channel));
    }
    c.wanted = p;
    if (p) pins_[*p].channels |= std::uint16_t(1u << channel);
}

void PresetPins::attach(BuiltinSynth& synth) {
    std::lock_guard lock(mutex_);
    synth_ = &synth;
    pages_ = synth.samplePages();
    attached_ = true;
    if (!pages_) return;
    if (const std::optional<Preset> kit = need({kDrumChannel, true, kDrumBank, 0}))
        pins_[*kit].kit = true;
    // Program changes that wait in the queue: each selects its preset once published.
    for (const Request& r : early_) need(r);
    early_.clear();
    for (int c = 0; c < 16; ++c)
        if (channels_[c].needed) want(c, channels_[c]);
    const std::vector<Preset> file = std::move(earlyFile_);
    earlyFile_.clear();
    for (const Preset& p : file)
        if (const std::optional<Preset> got = need(fileRequest(p))) pins_[*got].file = true;
    letGo();
}

// Answers false only for a note-on with non-zero velocity whose preset could not be read. 0x28C3
// selects program 40 on channel 3.
bool PresetPins::prepare(std::uint32_t msg) {
    std::lock_guard lock(mutex_);
    const int kind = int(msg & 0xF0);
    const int channel = int(msg & 0x0F);
    const Channel& c = channels_[channel];
    if (kind == 0xC0) {
        need({channel, channel == kDrumChannel, c.bank, int(msg >> 8) & 0x7F});
        return true;
    }
    if (kind != 0x90 || (msg >> 16 & 0x7F) == 0) return true;
    const std::optional<Preset> p = c.needed ? c.wanted : need(requestOf(channel, c));
    const auto it = p ? pins_.find(*p) : pins_.end();
    return it == pins_.end() || !it->second.unreadable;
}

void PresetPins::sent(std::uint32_t msg, bool queued) {
    std::lock_guard lock(mutex_);
    const int kind = int(msg & 0xF0);
    const int channel = int(msg & 0x0F);
    Channel& c = channels_[channel];
    if (queued) {
        if (kind == 0xB0 && (msg >> 8 & 0x7F) == 0) {
            // Only remembered: the bank takes effect with the next program change.
            c.bank = int(msg >> 16) & 0x7F;
        } else if (kind == 0xC0 || (kind == 0x90 && (msg >> 16 & 0x7F) != 0 && !c.needed)) {
            if (kind == 0xC0)
                c.program = Request{channel, channel == kDrumChannel, c.bank, int(msg >> 8) & 0x7F};
            c.needed = true;
            if (attached_) want(channel, c);
        }
    }
    if (attached_) letGo();
}

void PresetPins::holdFilePresets(const std::vector<Preset>& presets) {
    std::lock_guard lock(mutex_);
    if (!attached_) {
        earlyFile_ = presets;
        return;
    }
    if (!pages_) return;
    std::set<Preset> held;
    for (const Preset& p : presets)
        if (const std::optional<Preset> got = need(fileRequest(p))) held.insert(*got);
    // Flags change only after the whole new list is pinned, so presets in both lists stay pinned
    // throughout.
    for (auto& [preset, pin] : pins_) pin.file = held.count(preset) > 0;
    letGo();
}

// An unclaimed pin is first marked retired with a deadline; a later call drops it once that has
// passed, its channels are silent and no channel still selects it. A new need() cancels the
// retirement.
void PresetPins::letGo() {
    if (!pages_) return;
    const std::uint64_t looks = synth_->voiceLooks();
    const std::uint32_t sounding = synth_->soundingChannels();
    for (auto it = pins_.begin(); it != pins_.end();) {
        Pin& pin = it->second;
        if (pin.channels || pin.file || pin.kit) {
            pin.retired = false;
            ++it;
            continue;
        }
        // By then the audio thread has long taken every message sent so far.
        if (!pin.retired) {
            pin.retired = true;
            pin.look = looks + kLingerLooks;
            ++it;
            continue;
        }
        bool inUse = looks < pin.look || (sounding & pin.usedOn) != 0;
        const int code = it->first.first * 128 + it->first.second;
        for (int c = 0; c < 16 && !inUse; ++c) inUse = synth_->channelPreset(c) == code;
        if (inUse) {
            // Still in use past its deadline, the pin waits for at least one more voice look.
            if (looks >= pin.look) pin.look = looks + 1;
            ++it;
            continue;
        }
        pages_->unpin(it->first.first, it->first.second);
        it = pins_.erase(it);
    }
}

// Hands out a problem once; problem() keeps returning it.
std::string PresetPins::takeProblem() {
    std::lock_guard lock(mutex_);
    if (problem_.empty() || told_) return {};
    told_ = true;
    return problem_;
}

std::string PresetPins::problem() const {
    std::lock_guard lock(mutex_);
    return problem_;
}

// Also true for presets that linger or failed to load.
bool PresetPins::pinned(Preset preset) const {
    std::lock_guard lock(mutex_);
    return pins_.count(preset) > 0;
}

}  // namespace lumor
