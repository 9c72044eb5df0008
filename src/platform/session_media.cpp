#include "platform/session_media.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "platform/atomic_file.h"
#include "platform/media_stream.h"
#include "platform/midi_file.h"

namespace lumor {

namespace {

constexpr int kTakeRate = 44100;
constexpr int kTakeFrameBytes = 4;  // two 16-bit channels
constexpr std::int64_t kHeaderBytes = 44;
// The render's samples go into the file as they are in memory.
static_assert(std::endian::native == std::endian::little);

void putLittleEndian(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xFF);
}

// The canonical header of a PCM WAV file of the take's format holding `dataBytes`.
std::string wavHeader(std::uint32_t dataBytes) {
    std::string h = "RIFF";
    putLittleEndian(h, std::uint32_t(kHeaderBytes - 8) + dataBytes, 4);
    h += "WAVEfmt ";
    putLittleEndian(h, 16, 4);  // the format chunk's size
    putLittleEndian(h, 1, 2);   // PCM
    putLittleEndian(h, 2, 2);   // channels
    putLittleEndian(h, kTakeRate, 4);
    putLittleEndian(h, kTakeRate * kTakeFrameBytes, 4);
    putLittleEndian(h, kTakeFrameBytes, 2);
    putLittleEndian(h, 16, 2);  // bits per sample
    h += "data";
    putLittleEndian(h, dataBytes, 4);
    return h;
}

}  // namespace

bool SessionMedia::openFile(const std::string& path, MediaKind kind, long& lengthMs) {
    closeFile();
    long length = 0;
    if (kind == MediaKind::Midi) {
        if (const auto midi = readMidiFile(path)) length = midi->lengthMs;
    } else if (const auto stream = MediaStream::open(path, kind == MediaKind::Mpeg)) {
        length = stream->lengthMs();
    }
    if (length <= 0) return false;
    length_ = TimeUs(length) * 1000;
    lengthMs = length;
    return true;
}

void SessionMedia::closeFile() {
    length_ = at_ = 0;
    playing_ = false;
}

TimeUs SessionMedia::positionUs() const {
    return playing_ ? std::min(length_, at_ + (clock_.now() - playingSince_)) : at_;
}

void SessionMedia::play() {
    // Once at its end a file stays there: its position cannot pass the length.
    if (playing_) return;
    playingSince_ = clock_.now();
    playing_ = true;
}

void SessionMedia::pause() {
    at_ = positionUs();
    playing_ = false;
}

void SessionMedia::seek(long ms) {
    pause();
    at_ = std::clamp(TimeUs(ms) * 1000, TimeUs(0), length_);
}

long SessionMedia::position() { return long(positionUs() / 1000); }

bool SessionMedia::playing() { return playing_ && positionUs() < length_; }

bool SessionMedia::startTake() {
    taking_ = true;
    takeStart_ = takeEnd_ = clock_.now();
    return true;
}

bool SessionMedia::endTake() {
    if (taking_) takeEnd_ = clock_.now();
    taking_ = false;
    return true;
}

long SessionMedia::takeLength() {
    return long(((taking_ ? clock_.now() : takeEnd_) - takeStart_) / 1000);
}

bool SessionMedia::saveTake(const std::string& path) {
    AtomicFileWriter out(path);
    if (!out.open() || !out.write(wavHeader(0))) return false;
    // A WAV file counts its bytes in 32 bits.
    constexpr std::int64_t kMostData = std::numeric_limits<std::uint32_t>::max() - kHeaderBytes;
    std::int64_t dataBytes = 0;
    const PcmSink sink = [&](const std::int16_t* frames, long count) {
        const std::int64_t bytes = std::int64_t(count) * kTakeFrameBytes;
        if (dataBytes + bytes > kMostData) return false;
        dataBytes += bytes;
        return out.write(std::string_view(reinterpret_cast<const char*>(frames), size_t(bytes)));
    };
    std::string error;
    // A failed write or render leaves the previous file: the writer goes without a commit.
    if (!render_ || !render_(takeStart_, takeEnd_, sink, error)) return false;
    return out.writeAt(0, wavHeader(std::uint32_t(dataBytes))) && out.commit();
}

void SessionMedia::dropTake() {
    taking_ = false;
    takeStart_ = takeEnd_ = 0;
}

}  // namespace lumor
