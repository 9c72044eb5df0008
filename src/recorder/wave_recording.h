// Recording the program's own sound into temp.wav on the media device, and keeping a take as
// a WAV copy or an MP3. The recorder panels call these in the order their buttons need.
#pragma once

#include <string>

#include "core/app_ports.h"

namespace lumor {

inline constexpr const char* kRecordingFileName = "temp.wav";
inline constexpr int kMp3BitRate = 128000;

// "close all", "open new type waveaudio alias NOWMUSIC"; each failure shows its message.
void NewWaveRecording(Ports& ports);
// "seek NOWMUSIC to start", the recording format.
void SetRecordFormat(Ports& ports);
// "open PATH type Waveaudio alias NOWMUSIC" when `path` (as ShortPathOf gives it) is not
// empty, then "record NOWMUSIC".
void StartRecording(Ports& ports, const std::string& path);

// Starting a take: `currentFile` (the panel's) becomes the recording file; the device is
// closed first when there was a current file.
void startTake(Ports& ports, std::string& currentFile);
// Ending a take (the stop button, Space): stop, then save the take to `currentFile` when the
// device was recording (a save that fails is said in a box); only stop otherwise.
void endTake(Ports& ports, const std::string& currentFile);
// A WAV save: the take copied byte for byte; false, with the reason, when it could not be.
bool copyTake(const std::string& from, const std::string& to, std::string& error);

}  // namespace lumor
