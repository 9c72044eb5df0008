/*
 * Feeds a MIDI file's events to the built-in synthesizer on the audio thread, under commands from
 * the window thread. send() packs a command into one 32-bit word that apply() unpacks; mixInto()
 * then steps the timer, whose player calls onEvent() and through it dispatch(). The way back is
 * progress_, one atomic word that publish() writes and position() and playing() read. serial_ and
 * applied_ count opens and seeks on either side, so a word older than the last of them is
 * recognised. A slot comes back through its entry's released flag, which reclaim() checks before
 * freeing the player.
 */
#include "platform/midi_file_player.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lumor {

struct MidiFilePlayer::Slot {
    // The player was made on the timer and the timer on the settings, so they go in reverse order.
    // The null checks serve a slot that makePlayer() gave up halfway.
    ~Slot() {
        if (player) delete_fluid_player(player);
        if (timer) delete_fluid_synth(timer);
        if (settings) delete_fluid_settings(settings);
    }

    MidiFilePlayer* owner = nullptr;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* timer = nullptr;
    fluid_player_t* player = nullptr;
    // The events the load played at tick 0, to be played when the file first plays.
    std::vector<fluid_midi_event_t*> opening;
    bool loading = true;
    std::int64_t lastTick = 0;
    std::uint16_t channels = 0;
    int owedFrames = 0;       // rendered frames the timer has not ticked yet (it ticks whole steps)
    bool seekUnseen = false;  // a seek was given to the player and no step has run since
};

namespace {

bool isNote(fluid_midi_event_t* e) {
    const int type = fluid_midi_event_get_type(e);
    return type == 0x80 || type == 0x90;
}

}  // namespace

std::unique_ptr<MidiFilePlayer::Slot> MidiFilePlayer::makePlayer(const MidiFile& file) {
    silenceSynthLibraries();
    auto s = std::make_unique<Slot>();
    // Copied into the slot because the audio thread may still read them after close() has freed
    // file_.
    s->lastTick = file.lastTick;
    s->channels = file.channels;
    s->settings = new_fluid_settings();
    if (!s->settings) return nullptr;
    // The player ticks as its synthesizer renders, never on a thread of its own.
    fluid_settings_setstr(s->settings, "player.timing-source", "sample");
    fluid_settings_setint(s->settings, "player.reset-synth", 0);
    // Turns off the synthesizer's own locking. One thread at a time uses the timer: the window
    // thread until the attach, the audio thread until letGo(), then the window thread to delete
    // it.
    fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
    fluid_settings_setint(s->settings, "synth.polyphony", 1);
    fluid_settings_setint(s->settings, "synth.reverb.active", 0);
    fluid_settings_setint(s->settings, "synth.chorus.active", 0);
    fluid_settings_setint(s->settings, "synth.lock-memory", 0);
    // The player derives elapsed time from the frames rendered at this rate. At half the engine's
    // rate each frame would count double and the file would play twice as fast.
    fluid_settings_setnum(s->settings, "synth.sample-rate", AudioEngine::kSampleRate);
    s->timer = new_fluid_synth(s->settings);
    if (!s->timer) return nullptr;
    s->player = new_fluid_player(s->timer);
    if (!s->player) return nullptr;
    // FluidSynth copies the bytes, so the player does not need the MidiFile afterwards.
    if (fluid_player_add_mem(s->player, file.bytes.data(), file.bytes.size()) != FLUID_OK)
        return nullptr;
    return s;
}

MidiFilePlayer::MidiFilePlayer(AudioEngine& engine) : engine_(engine) {}

MidiFilePlayer::~MidiFilePlayer() {
    for (Entry& e : entries_) e.slot.reset();
}

// Bits 63 to 48 hold the serial, 47 moved, 46 ended and the rest the tick: serial 3, moved, not
// ended, tick 480 gives 0x00038000000001E0. With all in one word, a reader cannot pair the tick of
// one moment with the serial of another.
std::uint64_t MidiFilePlayer::pack(std::uint32_t serial, bool moved, bool ended,
                                   std::int64_t tick) {
    return std::uint64_t(serial & 0xFFFF) << 48 | std::uint64_t(moved) << 47 |
           std::uint64_t(ended) << 46 | (std::uint64_t(tick) & ((std::uint64_t(1) << 46) - 1));
}

// Runs inside the timer's render call, so on the window thread during open() and on the audio
// thread from mixInto().
int MidiFilePlayer::onEvent(void* data, fluid_midi_event_t* event) {
    auto* slot = static_cast<Slot*>(data);
    if (slot->loading)
        slot->opening.push_back(event);
    else
        slot->owner->dispatch(event);
    return FLUID_OK;
}

// The command takes the top 3 bits, the argument the low 29: a seek (4) to tick 960 is 0x800003C0.
bool MidiFilePlayer::send(Op op, std::uint32_t arg) {
    return engine_.sendToSource(this, std::uint32_t(op) << kArgBits | (arg & kArgMask));
}

void MidiFilePlayer::reclaim() {
    // The acquire pairs with the release store in letGo(): the callback's last use of the player
    // comes before its deletion here.
    for (Entry& e : entries_)
        if (e.inUse && e.released.load(std::memory_order_acquire)) {
            e.slot.reset();
            // Cleared before the entry can be used again; left set, it would have the next
            // reclaim() free a player just attached.
            e.released.store(false, std::memory_order_relaxed);
            e.inUse = false;
        }
}

bool MidiFilePlayer::open(std::unique_ptr<MidiFile> file) {
    close();
    reclaim();
    // A tick travels as a command's argument, so the last one may be at most 536,870,911.
    if (!file || file->lastTick > std::int64_t(kArgMask)) return false;
    int index = 0;
    while (index < kSlots && entries_[index].inUse) ++index;
    if (index == kSlots) return false;
    std::unique_ptr<Slot> slot = makePlayer(*file);
    if (!slot) return false;
    slot->owner = this;
    // The callback gets the Slot's own address, which stays the same when the unique_ptr moves
    // into entries_.
    fluid_player_set_playback_callback(slot->player, onEvent, slot.get());
    // The load happens at the player's first tick: one step rendered here makes it happen on
    // this thread, with what it plays at once kept for later.
    fluid_player_play(slot->player);
    float scratch[kStepFrames * 2];
    fluid_synth_write_float(slot->timer, kStepFrames, scratch, 0, 2, scratch, 1, 2);
    slot->loading = false;
    // Data the player could not load leaves it stopped after that first step.
    if (fluid_player_get_status(slot->player) != FLUID_PLAYER_PLAYING) return false;
    Entry& entry = entries_[index];
    entry.slot = std::move(slot);
    entry.inUse = true;
    // The entry is filled before the command goes out, since apply() reads it by index. When the
    // command is not taken, the callback never learns of the index and the slot can be freed here.
    if (!send(kAttach, std::uint32_t(index))) {
        entry.slot.reset();
        entry.inUse = false;
        return false;
    }
    // Counted only once the attach is queued, to match the count apply() makes; a count on one
    // side alone would make later progress look out of date.
    ++serial_;
    file_ = std::move(file);
    open_ = true;
    playing_ = false;
    base_ = 0;
    return true;
}

void MidiFilePlayer::close() {
    if (!open_) return;
    send(kDetach);
    open_ = playing_ = false;
    file_.reset();
    // Frees this player only if the callback has already let go of it; otherwise a later open() or
    // close() does.
    reclaim();
}

void MidiFilePlayer::play() {
    if (open_ && send(kPlay)) playing_ = true;
}

void MidiFilePlayer::pause() {
    if (open_) send(kPause);
    playing_ = false;
}

void MidiFilePlayer::seek(long ms) {
    if (!open_) return;
    playing_ = false;
    ms = std::clamp(ms, 0L, file_->lengthMs);
    if (!send(kSeek, std::uint32_t(file_->tickAt(double(ms))))) return;
    // From here until the callback reports under the new serial, position() answers with base_.
    ++serial_;
    base_ = ms;
}

long MidiFilePlayer::position() const {
    if (!open_) return 0;
    const std::uint64_t p = progress_.load(std::memory_order_acquire);
    // After a seek to 3000 ms that makes serial_ 5, a word still marked 4 is out of date and the
    // answer is 3000. Only 16 bits are compared, so both counts may run past 65,535.
    if ((p >> 48) != (serial_ & 0xFFFF) || !(p >> 47 & 1)) return base_;
    if (p >> 46 & 1) return file_->lengthMs;
    const std::int64_t tick = std::int64_t(p & ((std::uint64_t(1) << 46) - 1));
    return std::clamp(long(file_->msAt(tick)), 0L, file_->lengthMs);
}

bool MidiFilePlayer::playing() const {
    if (!playing_) return false;
    const std::uint64_t p = progress_.load(std::memory_order_acquire);
    // A word from before the last open or seek says nothing about this run, so its ended bit is
    // ignored.
    return (p >> 48) != (serial_ & 0xFFFF) || !(p >> 46 & 1);
}

// The volume is not remembered: without an open file the call does nothing, and each attach starts
// again at full volume.
void MidiFilePlayer::setVolume(int volume) {
    if (open_) send(kVolume, std::uint32_t(std::clamp(volume, 0, 1000)));
}

// Audio thread from here on.

void MidiFilePlayer::apply(std::uint32_t word, BuiltinSynth* synth) {
    // Taken anew with each command. It may be null, and then notes and controllers go nowhere.
    synth_ = synth ? synth->fluid() : nullptr;
    const std::uint32_t arg = word & kArgMask;
    switch (Op(word >> kArgBits)) {
        case kAttach:
            letGo();
            active_ = entries_[arg].slot.get();
            activeEntry_ = int(arg);
            running_ = ended_ = moved_ = primed_ = dropOpeningNotes_ = false;
            pendingSeek_ = -1;
            gain_ = 1.0f;
            std::fill(std::begin(fileVolume_), std::end(fileVolume_), 100);
            ++applied_;
            // Comes after gain_ is set back to 1, because the channel volumes it sends are scaled
            // by it.
            resetChannels();
            publish();
            break;
        // Not counted in applied_, as close() does not count in serial_ either.
        case kDetach:
            letGo();
            break;
        case kPlay:
            // After the end this alone starts nothing: mixInto() returns while ended_ is set, and
            // only an attach or a seek clears it.
            running_ = active_ != nullptr;
            break;
        case kPause:
            running_ = false;
            releaseNotes();
            break;
        case kSeek:
            // Counted even without an active player, because seek() has already counted it on its
            // side.
            ++applied_;
            if (!active_) break;
            running_ = ended_ = moved_ = false;
            releaseNotes();
            if (primed_) {
                // Only noted here; mixInto() gives it to the player once the file plays. A second
                // seek before that replaces the first.
                pendingSeek_ = arg;
            } else {
                // Not played yet, the player stands at tick 0 with that tick's events kept:
                // a move elsewhere plays those without their notes, a move to 0 is none.
                pendingSeek_ = arg == 0 ? -1 : std::int64_t(arg);
                dropOpeningNotes_ = arg != 0;
            }
            publish();
            break;
        case kVolume:
            // Volume 250 gives a gain of 0.5, so a channel volume of 100 is sent as 50; squared by
            // the synthesizer, that is a quarter of the amplitude.
            gain_ = std::sqrt(float(arg) / 1000.0f);
            // Scales the value the file set, not the one last sent, so rounding does not pile up
            // over repeated changes.
            if (active_ && synth_)
                for (int c = 0; c < 16; ++c)
                    if (active_->channels >> c & 1)
                        fluid_synth_cc(synth_, BuiltinSynth::kFileChannelBase + c, 7,
                                       scaledVolume(fileVolume_[c]));
            break;
    }
}

// Adds nothing to the buffer: the sound comes from the built-in synthesizer, which gets the events
// from here.
void MidiFilePlayer::mixInto(float*, int frames) {
    if (!active_ || !running_ || ended_) return;
    Slot& s = *active_;
    // Comes before the seek, so the programs and controllers of tick 0 are set wherever it leads.
    if (!primed_) {
        for (fluid_midi_event_t* e : s.opening)
            if (!(dropOpeningNotes_ && isNote(e))) dispatch(e);
        primed_ = true;
    }
    // A seek the player refuses stays pending and is tried again at the next call.
    if (pendingSeek_ >= 0 && fluid_player_seek(s.player, int(pendingSeek_)) == FLUID_OK) {
        pendingSeek_ = -1;
        s.seekUnseen = true;
    }
    // The timer ticks once per whole step it renders; its sound is silence and goes nowhere.
    s.owedFrames += frames;
    // A call of one and a half steps renders one and leaves half a step owed; the next such call
    // renders two and leaves none.
    float scratch[kStepFrames * 2];
    bool ticked = false;
    while (s.owedFrames >= kStepFrames) {
        fluid_synth_write_float(s.timer, kStepFrames, scratch, 0, 2, scratch, 1, 2);
        s.owedFrames -= kStepFrames;
        ticked = true;
    }
    if (ticked) s.seekUnseen = false;
    // Until a step has run after the seek, the player may still give its old tick, and publishing
    // that would make position() jump back.
    if (!ticked || s.seekUnseen || pendingSeek_ >= 0) return;
    moved_ = true;
    // A step can cover several ticks and pass the last one, so equality would not do.
    if (fluid_player_get_current_tick(s.player) >= s.lastTick) {
        ended_ = true;
        releaseNotes();
    }
    publish();
}

void MidiFilePlayer::dispatch(fluid_midi_event_t* e) {
    const int channel = fluid_midi_event_get_channel(e);
    if (!synth_ || channel < 0 || channel > 15) return;
    const int ch = BuiltinSynth::kFileChannelBase + channel;
    switch (fluid_midi_event_get_type(e)) {
        case 0x80:
            fluid_synth_noteoff(synth_, ch, fluid_midi_event_get_key(e));
            break;
        case 0x90:
            fluid_synth_noteon(synth_, ch, fluid_midi_event_get_key(e),
                               fluid_midi_event_get_velocity(e));
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth_, ch, fluid_midi_event_get_key(e),
                                     fluid_midi_event_get_value(e));
            break;
        case 0xB0: {
            const int control = fluid_midi_event_get_control(e);
            int value = fluid_midi_event_get_value(e);
            if (control == 7) {
                // Kept unscaled, for kVolume to scale afresh.
                fileVolume_[channel] = value;
                value = scaledVolume(value);
            }
            fluid_synth_cc(synth_, ch, control, value);
            break;
        }
        case 0xC0:
            fluid_synth_program_change(synth_, ch, fluid_midi_event_get_program(e));
            break;
        case 0xD0:
            // FluidSynth keeps the pressure in the same field as a program number, hence this
            // getter.
            fluid_synth_channel_pressure(synth_, ch, fluid_midi_event_get_program(e));
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth_, ch, fluid_midi_event_get_pitch(e));
            break;
        default:
            // System exclusive messages (a GM or GS reset would reset the keyboard's channels
            // too), tempo and text: the player keeps the tempo itself.
            break;
    }
}

void MidiFilePlayer::resetChannels() {
    if (!synth_) return;
    // Every file starts on channels as the synthesizer starts them: the programs, controllers
    // and drum channel a file before it left behind are gone.
    for (int c = 0; c < 16; ++c) {
        const int ch = BuiltinSynth::kFileChannelBase + c;
        const bool drums = c == 9;
        fluid_synth_all_sounds_off(synth_, ch);
        fluid_synth_set_channel_type(synth_, ch, drums ? CHANNEL_TYPE_DRUM : CHANNEL_TYPE_MELODIC);
        // Controller 121 leaves bank, volume, pan and effect sends alone, so these are set one by
        // one below.
        fluid_synth_cc(synth_, ch, 121, 0);
        const int defaults[][2] = {{0, 0}, {32, 0}, {8, 64}, {10, 64}, {91, 0}, {93, 0}};
        for (const auto& d : defaults) fluid_synth_cc(synth_, ch, d[0], d[1]);
        fluid_synth_cc(synth_, ch, 7, scaledVolume(100));
        fluid_synth_pitch_wheel_sens(synth_, ch, 2);
        fluid_synth_pitch_bend(synth_, ch, 8192);
        fluid_synth_bank_select(synth_, ch, drums ? 128 : 0);
        // The bank selected above takes effect only with a program change, so this one comes last.
        fluid_synth_program_change(synth_, ch, 0);
    }
}

void MidiFilePlayer::releaseNotes() {
    if (!synth_ || !active_) return;
    for (int c = 0; c < 16; ++c) {
        if (!(active_->channels >> c & 1)) continue;
        const int ch = BuiltinSynth::kFileChannelBase + c;
        // The sustain (64) and sostenuto (66) pedals go up first; held down, they would keep the
        // notes sounding after the notes-off.
        fluid_synth_cc(synth_, ch, 64, 0);
        fluid_synth_cc(synth_, ch, 66, 0);
        fluid_synth_all_notes_off(synth_, ch);
    }
}

void MidiFilePlayer::letGo() {
    if (!active_) return;
    if (synth_)
        for (int c = 0; c < 16; ++c)
            if (active_->channels >> c & 1)
                fluid_synth_all_sounds_off(synth_, BuiltinSynth::kFileChannelBase + c);
    // The last step that concerns the slot: once this is stored the window thread may delete it,
    // so active_ is not followed afterwards.
    entries_[activeEntry_].released.store(true, std::memory_order_release);
    active_ = nullptr;
    activeEntry_ = -1;
    running_ = false;
}

int MidiFilePlayer::scaledVolume(int value) const {
    // With a gain of 0.5, 127 becomes 63.5 and is rounded to 64.
    return std::clamp(int(std::lround(float(value) * gain_)), 0, 127);
}

void MidiFilePlayer::publish() {
    const std::int64_t tick = active_ ? fluid_player_get_current_tick(active_->player) : 0;
    progress_.store(pack(applied_, moved_, ended_, tick), std::memory_order_release);
}

}  // namespace lumor
