#include "recorder/media_commands.h"

namespace lumor {

std::string MciDeviceTypeFor(const std::string&) { return "MPEGVideo"; }
bool OpenMedia(Ports&, const std::string&) { return false; }
bool PlayMedia(Ports&) { return false; }
long MediaLength(Ports&) { return 0; }
long MediaPosition(Ports&) { return 0; }
bool SeekMedia(Ports&, long) { return false; }
bool SetMediaVolume(Ports&, int) { return false; }
bool CloseMedia(Ports&) { return false; }
void CloseMediaWithoutAnswer(Ports&) {}
bool IsRecording(Ports&) { return false; }
std::string ShortPathOf(const std::string& path) { return path; }
void SendMci(Ports&, const std::string&) {}
int sendMediaCommand(Ports&, const std::string&, std::string& answer) {
    answer.clear();
    return 1;
}

}  // namespace lumor
