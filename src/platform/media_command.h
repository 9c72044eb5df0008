// The small command language of the multimedia device: "open PATH alias NOWMUSIC type
// waveaudio", "play NOWMUSIC", "status NOWMUSIC position", "save NOWMUSIC PATH", … Words are
// separated by blanks and compared without case; a path is one word, or a run of any
// characters in double quotes with a quote inside written twice, so no file name can add a
// word to a command.
#pragma once

#include <string>

namespace lumor {

struct MediaCommand {
    enum class Verb {
        Open,           // open PATH|new [alias A] [type T] [style overlapped]
        Play,           // play A
        Stop,           // stop A
        Seek,           // seek A to N|start
        Status,         // status A length|position|mode
        SetVolume,      // setaudio A volume to N
        SetTimeFormat,  // set A time format milliseconds|ms
        SetWaveFormat,  // set A alignment N bitspersample N samplespersec N channels N bytespersec N
        Close,          // close A|all
        Record,         // record A [overwrite]
        Save,           // save A PATH
    };
    enum class Item { Length, Position, Mode };

    // The recording format, as far as the command names it (0: not named).
    struct WaveFormat {
        long alignment = 0, bitsPerSample = 0, samplesPerSec = 0, channels = 0, bytesPerSec = 0;
    };

    Verb verb = Verb::Play;
    std::string alias;         // as written; "all" for close all
    std::string path;          // open (empty for "new") and save
    bool newRecording = false;  // open new
    std::string type;          // open; empty when none is named
    bool toStart = false;      // seek to start
    long value = 0;            // seek target, volume
    Item item = Item::Length;  // status
    bool overwrite = false;    // record
    WaveFormat format;         // set … alignment …
};

// Reads one command; false when it is not a command of the device's language.
bool parseMediaCommand(const std::string& text, MediaCommand& command);

// `path` as one word of a command: as it is, or in double quotes (a quote inside doubled)
// when it holds a blank, a control character or a quote.
std::string quoteMediaPath(const std::string& path);

// ASCII letters compared without case.
bool sameWord(const std::string& a, const char* b);

}  // namespace lumor
