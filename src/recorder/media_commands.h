// The media command layer: each procedure builds one command string for the multimedia
// device on its one alias "NOWMUSIC", sends it (recording it in the log) and reduces the
// answer to what its callers need. It holds no state of its own.
#pragma once

#include <string>

#include "core/app_ports.h"

namespace lumor {

inline constexpr const char* kMediaAlias = "NOWMUSIC";

// The device type a path opens with, from its last three characters upper-cased:
// "Sequencer", "Waveaudio", "MPEGVideo2", "RealPlayer" (not supported) or "MPEGVideo".
std::string MciDeviceTypeFor(const std::string& path);

// Closes what was open, then opens `path` with its device type; true when it opened.
bool OpenMedia(Ports& ports, const std::string& path);
bool PlayMedia(Ports& ports);
// Milliseconds; 0 when nothing is open.
long MediaLength(Ports& ports);
long MediaPosition(Ports& ports);
bool SeekMedia(Ports& ports, long milliseconds);
// 0..1000.
bool SetMediaVolume(Ports& ports, int volume);
// "close NOWMUSIC", reading its answer; and the second form, which sends it without.
bool CloseMedia(Ports& ports);
void CloseMediaWithoutAnswer(Ports& ports);
// True while the device records.
bool IsRecording(Ports& ports);
// The form of a path the device is given. Linux has no short names: the full path, in
// double quotes when it holds a blank, a control character or a quote (a quote inside
// doubled: a"b -> "a""b"), so no file name can change what a command does. A file that does
// not exist yet is created empty for the question and deleted again; empty when it can be
// neither found nor made (its folder is missing or read-only).
std::string ShortPathOf(const std::string& path);
// A command written out at its call site ("stop NOWMUSIC").
void SendMci(Ports& ports, const std::string& command);
// Sends one command and returns the device's result (0 = success) and its answer.
int sendMediaCommand(Ports& ports, const std::string& command, std::string& answer);

}  // namespace lumor
