/*
 * Drives one media device through text commands that share a single alias, and copies finished
 * takes. startTake puts the recording path into the caller's currentFile and endTake saves to the
 * path it is given, so that string must stay unchanged in between. A set-up command that fails
 * shows a box and still lets the next one run. copyTake uses no device: it reads the saved file
 * and feeds it to an atomic writer.
 */
#include "recorder/wave_recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/atomic_file.h"
#include "recorder/media_commands.h"

namespace lumor {

namespace {

const std::string kAlias = kMediaAlias;

// Sends a recording command; a failure shows its message, and the caller goes on.
void sendOrSay(Ports& ports, const std::string& command, const char* failure) {
    std::string answer;
    if (sendMediaCommand(ports, command, answer) != 0)
        ports.messageBox(kProgramCaption, failure, BoxIcon::None, 0);
}

}  // namespace

void NewWaveRecording(Ports& ports) {
    sendOrSay(ports, "close all", "Closing all MCI operations failed!");
    sendOrSay(ports, "open new type waveaudio alias " + kAlias, "Opening new wave failed!");
}

void SetRecordFormat(Ports& ports) {
    sendOrSay(ports, "seek " + kAlias + " to start", "Starting recording failed!");
    // The numbers depend on each other: 2 channels of 16 bits make 4 bytes per sample frame, and
    // 44100 frames of 4 bytes make 176400 bytes per second.
    sendOrSay(ports,
              "set " + kAlias +
                  " alignment 4 bitspersample 16 samplespersec 44100 channels 2 bytespersec 176400",
              "Settings for recording not consistent");
}

void StartRecording(Ports& ports, const std::string& path) {
    if (!path.empty())
        sendOrSay(ports, "open " + path + " type Waveaudio alias " + kAlias,
                  "Opening  file failed!");
    sendOrSay(ports, "record " + kAlias, "Recording not possible, please restart your computer...");
}

void startTake(Ports& ports, std::string& currentFile) {
    // Remembered before currentFile is overwritten below, because later steps still depend on it.
    const bool hadFile = !currentFile.empty();
    if (hadFile) {
        // Both forms, so the device is closed for certain.
        CloseMedia(ports);
        CloseMediaWithoutAnswer(ports);
    }
    currentFile = ports.env.programFolder + kRecordingFileName;
    if (hadFile) ports.app.doEvents();
    NewWaveRecording(ports);
    SetRecordFormat(ports);
    // The empty path sends no open command, since NewWaveRecording has already opened the alias.
    if (!hadFile) StartRecording(ports, "");
    SendMci(ports, "record " + kAlias + " overwrite ");
}

void endTake(Ports& ports, const std::string& currentFile) {
    // Asked before the stop, since a stopped device no longer reports that it is recording.
    if (IsRecording(ports)) {
        SendMci(ports, "stop " + kAlias);
        ports.app.doEvents();
        // A take that could not be written is said, not lost in silence: the previous file
        // stays as it was.
        std::string answer;
        if (sendMediaCommand(ports, "save " + kAlias + " " + ShortPathOf(currentFile), answer))
            ports.messageBox("提示",
                             "录音保存失败！" + currentFile + " 无法写入，原来的文件保持不变",
                             BoxIcon::Warning, 0);
    } else {
        SendMci(ports, "stop " + kAlias);
    }
}

bool copyTake(const std::string& from, const std::string& to, std::string& error) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = errno == ENOENT ? "录音文件不存在" : fileErrorReason(errno);
        return false;
    }
    AtomicFileWriter out(to);
    bool ok = out.open();
    static constexpr size_t kChunk = 1 << 16;
    std::string buffer(kChunk, '\0');
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), kChunk);
        // A read interrupted by a signal delivered nothing, so it is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = fileErrorReason(errno);
            ::close(in);
            return false;
        }
        if (n == 0) break;
        ok = out.write(std::string_view(buffer.data(), size_t(n)));
    }
    ::close(in);
    // Commits only once the end of the input was reached with every chunk written; a failed open
    // or write skips this.
    ok = ok && out.commit();
    if (!ok) error = out.error();
    return ok;
}

}  // namespace lumor
