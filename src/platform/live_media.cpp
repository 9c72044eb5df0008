/*
 * Passes each playback call to whichever of two players holds the open file, as told by `open_`;
 * with nothing open the calls do nothing or return 0 or false. Takes are independent of this:
 * startTake() makes a private file and records into it, endTake() stops, and saveTake() copies the
 * file out. The file stays until dropTake(), which startTake() and the destructor also call.
 */
#include "platform/live_media.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/media_stream.h"
#include "platform/midi_file.h"
#include "platform/preset_pins.h"

namespace lumor {

LiveMedia::LiveMedia(AudioEngine& engine, std::string takeFolder)
    : midi_(engine), recorder_(engine), takeFolder_(std::move(takeFolder)) {
    engine.addSource(&stream_);
    engine.addSource(&midi_);
}

LiveMedia::~LiveMedia() { dropTake(); }

bool LiveMedia::openFile(const std::string& path, MediaKind kind, long& lengthMs) {
    // The old file is closed first, so a failed open leaves nothing open and not the earlier file.
    closeFile();
    if (kind == MediaKind::Midi) {
        std::unique_ptr<MidiFile> file = readMidiFile(path);
        if (!file) return false;
        // Read now, because the file object is moved into the player below. `lengthMs` is set just
        // when the open succeeds.
        const long length = file->lengthMs;
        // Its presets are read before the player can select them on the audio thread.
        if (pins_) pins_->holdFilePresets(file->presets);
        if (!midi_.open(std::move(file))) {
            // The player did not take the file, so its presets need not be held any longer.
            if (pins_) pins_->holdFilePresets({});
            return false;
        }
        lengthMs = length;
        open_ = Open::Midi;
        return true;
    }
    std::unique_ptr<MediaStream> stream = MediaStream::open(path, kind == MediaKind::Mpeg);
    if (!stream) return false;
    lengthMs = stream->lengthMs();
    // Every file opens at full volume.
    stream_.setVolume(1000);
    stream_.open(std::move(stream));
    open_ = Open::Stream;
    return true;
}

void LiveMedia::closeFile() {
    if (open_ == Open::Stream) stream_.close();
    if (open_ == Open::Midi) {
        midi_.close();
        // Let go after the player has closed, since it may use the presets up to then.
        if (pins_) pins_->holdFilePresets({});
    }
    open_ = Open::Nothing;
}

void LiveMedia::play() {
    if (open_ == Open::Stream) stream_.play();
    if (open_ == Open::Midi) midi_.play();
}

void LiveMedia::pause() {
    if (open_ == Open::Stream) stream_.pause();
    if (open_ == Open::Midi) midi_.pause();
}

void LiveMedia::seek(long ms) {
    if (open_ == Open::Stream) stream_.seek(ms);
    if (open_ == Open::Midi) midi_.seek(ms);
}

long LiveMedia::position() {
    if (open_ == Open::Stream) return stream_.position();
    if (open_ == Open::Midi) return midi_.position();
    return 0;
}

bool LiveMedia::playing() {
    if (open_ == Open::Stream) return stream_.playing();
    if (open_ == Open::Midi) return midi_.playing();
    return false;
}

void LiveMedia::setVolume(int volume) {
    if (open_ == Open::Stream) stream_.setVolume(volume);
    if (open_ == Open::Midi) midi_.setVolume(volume);
}

bool LiveMedia::startTake() {
    dropTake();
    std::string folder = takeFolder_;
    if (folder.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        folder = tmp && *tmp ? tmp : "/tmp";
    }
    if (folder.back() != '/') folder += '/';
    // A name of its own (made readable by this user only), so nothing else's file is touched.
    std::string name = folder + "lumor-take-XXXXXX.wav";
    // Replaces the X's in `name` in place and creates the file; 4 is the length of ".wav", which
    // stays at the end.
    const int fd = ::mkstemps(name.data(), 4);
    if (fd < 0) return false;
    ::close(fd);
    // Set before the recorder starts, so that on failure dropTake() knows which file to delete.
    takePath_ = name;
    if (recorder_.start(takePath_)) return true;
    dropTake();
    return false;
}

// Keeps the file and its path, so the take can be saved afterwards, and more than once.
bool LiveMedia::endTake() { return recorder_.stop(); }

long LiveMedia::takeLength() {
    if (takePath_.empty()) return 0;
    return long(recorder_.framesTaken() * 1000 / AudioEngine::kSampleRate);
}

bool LiveMedia::saveTake(const std::string& path) {
    // A take still being recorded is refused, because the copy would be cut off at an arbitrary
    // point.
    if (takePath_.empty() || recorder_.running()) return false;
    const int in = ::open(takePath_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    // Copied in pieces: a long take is hundreds of megabytes.
    AtomicFileWriter out(path);
    bool ok = out.open();
    std::vector<char> buffer(std::size_t(1) << 20);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // A read broken off by a signal is tried again; 0 is the end of the file and the one way
        // the loop ends well.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = out.write(std::string_view(buffer.data(), std::size_t(n)));
    }
    ::close(in);
    // The target is committed only after the whole take has been read and written; otherwise the
    // partial copy is given up.
    if (ok) return out.commit();
    out.abandon();
    return false;
}

void LiveMedia::dropTake() {
    // The recorder is stopped before its file is deleted. With no take this is harmless to the
    // path, so callers need not check first.
    recorder_.stop();
    if (!takePath_.empty()) ::unlink(takePath_.c_str());
    takePath_.clear();
}

}  // namespace lumor
