/*
 * Carries out one text command at a time by turning it into backend calls. command() parses the
 * text, deals first with open and close all, which need no open device, and lets other verbs
 * through only for the known alias with something open. open_ tells a file from a recording; a
 * take moves from recording_ to taken_, and takeWhole_ keeps what endTake answered. Only status
 * fills the answer.
 */
#include "platform/media_device.h"

namespace lumor {

namespace {

// The one recording format: PCM, 44100 Hz, 16 bits, stereo.
constexpr MediaCommand::WaveFormat kRecordFormat = {4, 16, 44100, 2, 176400};

// An empty or unknown type matches nothing and leaves kind unset, so an open that names no type
// fails with kMediaBadType.
bool kindOfType(const std::string& type, MediaKind& kind) {
    if (sameWord(type, "sequencer"))
        kind = MediaKind::Midi;
    else if (sameWord(type, "waveaudio"))
        kind = MediaKind::Wave;
    else if (sameWord(type, "mpegvideo") || sameWord(type, "mpegvideo2"))
        kind = MediaKind::Mpeg;
    else
        return false;
    return true;
}

}  // namespace

// The backend is held by reference and called here, so it must outlive the device.
MediaCommandDevice::~MediaCommandDevice() { closeAll(); }

int MediaCommandDevice::command(const std::string& text, std::string& answer) {
    using Verb = MediaCommand::Verb;
    answer.clear();
    MediaCommand c;
    if (!parseMediaCommand(text, c)) return kMediaUnknownCommand;
    if (c.verb == Verb::Open) return open(c);
    if (c.verb == Verb::Close && sameWord(c.alias, "all")) {
        closeAll();
        return 0;
    }
    // Past this check open_ is File or Recording, so below a false file means a recording.
    if (!sameWord(c.alias, kAlias) || open_ == Open::Nothing) return kMediaUnknownAlias;
    const bool file = open_ == Open::File;
    switch (c.verb) {
        case Verb::Play:
            if (!file) return kMediaUnsupported;
            backend_.play();
            return 0;
        case Verb::Stop:
            if (file) {
                backend_.pause();
            } else if (recording_) {
                // A second stop finds recording_ false and leaves the ended take as it is.
                takeWhole_ = backend_.endTake();
                recording_ = false;
                taken_ = true;
            }
            return 0;
        case Verb::Seek: {
            const long target = c.toStart ? 0 : c.value;
            // A recording has nothing to move, so only the range is checked: with a take of 5000
            // ms, 5000 gives 0 and 5001 gives kMediaOutOfRange.
            if (!file) return target <= backend_.takeLength() ? 0 : kMediaOutOfRange;
            if (target > length_) return kMediaOutOfRange;
            backend_.seek(target);
            return 0;
        }
        case Verb::Status:
            return status(c, answer);
        case Verb::SetVolume:
            if (!file) return kMediaUnsupported;
            if (c.value > 1000) return kMediaOutOfRange;
            backend_.setVolume(int(c.value));
            return 0;
        case Verb::SetTimeFormat:
            return 0;
        case Verb::SetWaveFormat:
            return setWaveFormat(c);
        case Verb::Close:
            closeAll();
            return 0;
        case Verb::Record:
            return file ? kMediaUnsupported : record();
        case Verb::Save:
            return file ? kMediaUnsupported : save(c.path);
        case Verb::Open:
            break;
    }
    return kMediaUnknownCommand;
}

int MediaCommandDevice::open(const MediaCommand& c) {
    // There is one device: whatever was open goes, whether the new one opens or not.
    closeAll();
    if (!sameWord(c.alias, kAlias)) return kMediaUnknownAlias;
    MediaKind kind;
    if (!kindOfType(c.type, kind)) return kMediaBadType;
    if (c.newRecording) {
        if (kind != MediaKind::Wave) return kMediaBadType;
        open_ = Open::Recording;
        return 0;
    }
    long length = 0;
    if (!backend_.openFile(c.path, kind, length)) return kMediaCannotOpen;
    // Set only once the backend has the file, so after a failed open closeAll() does not close a
    // file that never opened.
    open_ = Open::File;
    length_ = length;
    return 0;
}

int MediaCommandDevice::status(const MediaCommand& c, std::string& answer) {
    const bool file = open_ == Open::File;
    switch (c.item) {
        case MediaCommand::Item::Length:
            answer = std::to_string(file ? length_ : backend_.takeLength());
            break;
        case MediaCommand::Item::Position:
            answer = std::to_string(file ? backend_.position() : backend_.takeLength());
            break;
        case MediaCommand::Item::Mode:
            if (file)
                answer = backend_.playing() ? "playing" : "stopped";
            else
                answer = recording_ ? "recording" : "stopped";
            break;
    }
    return 0;
}

int MediaCommandDevice::setWaveFormat(const MediaCommand& c) {
    if (open_ != Open::Recording) return kMediaUnsupported;
    const MediaCommand::WaveFormat& f = c.format;
    // A field of 0 was not named and fits. Alignment 4 with channels 1 passes the first test and
    // fails on channels, 1 against 2.
    const auto fits = [](long named, long recorded) { return named == 0 || named == recorded; };
    if (!fits(f.alignment, kRecordFormat.alignment) ||
        !fits(f.bitsPerSample, kRecordFormat.bitsPerSample) ||
        !fits(f.samplesPerSec, kRecordFormat.samplesPerSec) ||
        !fits(f.channels, kRecordFormat.channels) ||
        !fits(f.bytesPerSec, kRecordFormat.bytesPerSec))
        return kMediaBadFormat;
    return 0;
}

int MediaCommandDevice::record() {
    // A take that runs goes on; otherwise a new one replaces the last.
    if (recording_) return 0;
    // The last take goes before the new one starts, so if startTake fails there is nothing left to
    // save.
    if (taken_) backend_.dropTake();
    taken_ = false;
    if (!backend_.startTake()) return kMediaCannotRecord;
    recording_ = true;
    return 0;
}

int MediaCommandDevice::save(const std::string& path) {
    // A running take is ended first, so save needs no stop before it; taken_ stays set, so the
    // same take can be saved again.
    if (recording_) {
        takeWhole_ = backend_.endTake();
        recording_ = false;
        taken_ = true;
    }
    if (!taken_ || !takeWhole_) return kMediaCannotSave;
    return backend_.saveTake(path) ? 0 : kMediaCannotSave;
}

void MediaCommandDevice::closeAll() {
    if (open_ == Open::File) backend_.closeFile();
    // dropTake ends a running take itself. The resets below make a repeated call do nothing on the
    // backend.
    if (open_ == Open::Recording && (recording_ || taken_)) backend_.dropTake();
    open_ = Open::Nothing;
    recording_ = taken_ = takeWhole_ = false;
    length_ = 0;
}

}  // namespace lumor
