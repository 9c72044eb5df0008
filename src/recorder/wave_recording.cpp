#include "recorder/wave_recording.h"

namespace lumor {

void NewWaveRecording(Ports&) {}
void SetRecordFormat(Ports&) {}
void StartRecording(Ports&, const std::string&) {}
void startTake(Ports&, std::string&) {}
void endTake(Ports&, const std::string&) {}
bool copyTake(const std::string&, const std::string&, std::string& error) {
    error = "not built";
    return false;
}

}  // namespace lumor
