#include "recorder/media_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace lumor {

namespace {

const std::string kAlias = kMediaAlias;

bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool needsQuotes(const std::string& path) {
    for (const char ch : path)
        if (static_cast<unsigned char>(ch) <= ' ' || ch == '"') return true;
    return false;
}

// The form of an existing path the device is given: the path itself, or in double quotes
// with every quote inside doubled. Empty for a path that does not exist.
std::string deviceFormOf(const std::string& path) {
    if (!exists(path)) return {};
    if (!needsQuotes(path)) return path;
    std::string quoted = "\"";
    for (const char ch : path) {
        quoted += ch;
        if (ch == '"') quoted += '"';
    }
    quoted += '"';
    return quoted;
}

// A numeric answer: blanks, then a decimal number (a fraction rounded to the nearest whole,
// halves to even); anything else, or nothing, reads as 0.
long numberIn(const std::string& answer) {
    size_t i = answer.find_first_not_of(" \t");
    if (i == std::string::npos) return 0;
    bool negative = false;
    if (answer[i] == '-' || answer[i] == '+') negative = answer[i++] == '-';
    double value = 0;
    for (; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i)
        value = value * 10 + (answer[i] - '0');
    if (i < answer.size() && answer[i] == '.') {
        double scale = 0.1;
        for (++i; i < answer.size() && answer[i] >= '0' && answer[i] <= '9'; ++i, scale /= 10)
            value += (answer[i] - '0') * scale;
    }
    value = std::nearbyint(negative ? -value : value);
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return long(value < lowest ? lowest : value > highest ? highest : value);
}

long numericQuery(Ports& ports, const std::string& command) {
    std::string answer;
    sendMediaCommand(ports, command, answer);
    return numberIn(answer);
}

bool succeeds(Ports& ports, const std::string& command) {
    std::string answer;
    return sendMediaCommand(ports, command, answer) == 0;
}

}  // namespace

std::string MciDeviceTypeFor(const std::string& path) {
    // A quoted path is judged by what is inside the quotes.
    std::string name = path;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name.pop_back();
    std::string last = name.substr(name.size() < 3 ? 0 : name.size() - 3);
    for (char& ch : last)
        if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
    const auto any = [&](std::initializer_list<const char*> endings) {
        for (const char* e : endings)
            if (last == e) return true;
        return false;
    };
    if (any({"MID", "RMI", "IDI"})) return "Sequencer";
    if (last == "WAV") return "Waveaudio";
    if (any({"ASF", "ASX", "IVF", "LSF", "LSX", "P2V", "WAX", "WVX", ".WM", "WMA", "WMX", "WMP"}))
        return "MPEGVideo2";
    if (any({".RM", "RAM", ".RA"})) return "RealPlayer";
    return "MPEGVideo";
}

bool OpenMedia(Ports& ports, const std::string& path) {
    CloseMedia(ports);
    const std::string form = deviceFormOf(path);
    const std::string type = MciDeviceTypeFor(form);
    if (type == "RealPlayer") return false;
    std::string command = "open " + form + " alias " + kAlias + " type " + type;
    // The video-capable types would show a picture in a window of their own.
    if (type == "MPEGVideo" || type == "MPEGVideo2") command += " style overlapped ";
    std::string answer;
    const bool opened = sendMediaCommand(ports, command, answer) == 0;
    succeeds(ports, "set " + kAlias + " time format milliseconds");
    return opened;
}

bool PlayMedia(Ports& ports) { return succeeds(ports, "play " + kAlias); }

long MediaLength(Ports& ports) { return numericQuery(ports, "status " + kAlias + " length"); }

long MediaPosition(Ports& ports) { return numericQuery(ports, "status " + kAlias + " position"); }

bool SeekMedia(Ports& ports, long milliseconds) {
    return succeeds(ports, "seek " + kAlias + " to " + std::to_string(milliseconds));
}

bool SetMediaVolume(Ports& ports, int volume) {
    return succeeds(ports, "setaudio " + kAlias + " volume to " + std::to_string(volume));
}

bool CloseMedia(Ports& ports) { return succeeds(ports, "close " + kAlias); }

void CloseMediaWithoutAnswer(Ports& ports) { SendMci(ports, "close " + kAlias); }

bool IsRecording(Ports& ports) {
    std::string mode;
    sendMediaCommand(ports, "status " + kAlias + " mode", mode);
    return mode.compare(0, 9, "recording") == 0 || mode.compare(0, 6, "录音") == 0;
}

std::string ShortPathOf(const std::string& path) {
    if (path.empty() || exists(path)) return deviceFormOf(path);
    // Asked of a file about to be made (the target of a save): it is made empty for the
    // question and removed again, so nothing is left behind.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return {};
    ::close(fd);
    const std::string form = deviceFormOf(path);
    ::unlink(path.c_str());
    return form;
}

void SendMci(Ports& ports, const std::string& command) {
    std::string answer;
    sendMediaCommand(ports, command, answer);
}

int sendMediaCommand(Ports& ports, const std::string& command, std::string& answer) {
    if (ports.log) ports.log->mci(command);
    answer.clear();
    // Without a device every command fails, as on a system with no multimedia driver.
    if (!ports.media) return 1;
    return ports.media->command(command, answer);
}

}  // namespace lumor
