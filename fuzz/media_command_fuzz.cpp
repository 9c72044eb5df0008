// The media layer's command strings, one a line: each parsed as a command of the device's
// language, then sent to the device over a backend that plays and records in memory. A path
// quoted for a command reads back as the same path.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/media_command.h"
#include "platform/media_device.h"

using namespace lumor;

namespace {

// Plays a file of a length taken from its name and records takes of a fixed length; nothing
// touches the disk.
class MemoryBackend : public MediaBackend {
  public:
    bool openFile(const std::string& path, MediaKind, long& lengthMs) override {
        if (path.empty() || path.front() == '!') return false;
        lengthMs = length_ = 1 + long(path.size()) * 250;
        position_ = 0;
        return true;
    }
    void closeFile() override { playing_ = false; }
    void play() override { playing_ = position_ < length_; }
    void pause() override { playing_ = false; }
    void seek(long ms) override {
        playing_ = false;
        position_ = std::clamp(ms, 0L, length_);
    }
    long position() override {
        // Every look at the position finds the file 40 ms further on while it plays.
        if (playing_) position_ = std::min(position_ + 40, length_);
        if (position_ == length_) playing_ = false;
        return position_;
    }
    bool playing() override { return playing_; }
    void setVolume(int volume) override { fuzz::check(volume >= 0 && volume <= 1000, "volume"); }
    bool startTake() override {
        taking_ = true;
        return true;
    }
    bool endTake() override {
        taking_ = false;
        return true;
    }
    long takeLength() override { return 1500; }
    bool saveTake(const std::string& path) override { return !path.empty() && !taking_; }
    void dropTake() override { taking_ = false; }

  private:
    long length_ = 0, position_ = 0;
    bool playing_ = false, taking_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MemoryBackend backend;
    MediaCommandDevice device(backend);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string line(text.substr(start, end - start));
        start = end + 1;

        MediaCommand command;
        if (parseMediaCommand(line, command) && !command.path.empty()) {
            MediaCommand again;
            fuzz::check(parseMediaCommand("save NOWMUSIC " + quoteMediaPath(command.path), again) &&
                            again.path == command.path,
                        "a quoted path reads back as the same path");
        }
        std::string answer;
        const int error = device.command(line, answer);
        fuzz::check(error == 0 || answer.empty(), "a failed command gives no answer");
    }
    return 0;
}
