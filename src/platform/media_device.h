// The multimedia device behind the one alias "NOWMUSIC": it reads the command language
// (media_command.h), keeps what is open and in which mode, and answers as the command layer
// expects, while a backend does the playing and recording (the audio engine's player and
// recorder live, the session's virtual time without a window). Window thread only.
#pragma once

#include <string>

#include "core/media_ports.h"
#include "platform/media_command.h"

namespace lumor {

// What kind of file a device type plays.
enum class MediaKind { Wave, Mpeg, Midi };

// The device's error codes (0 is success); the answer is empty with each.
enum MediaError : int {
    kMediaUnknownCommand = 1,  // not a command of the device's language
    kMediaUnknownAlias = 2,    // no device of that name is open
    kMediaBadType = 3,         // a device type the device does not have
    kMediaCannotOpen = 4,      // the file is missing, unreadable or not of its type
    kMediaUnsupported = 5,     // the open device cannot do that
    kMediaOutOfRange = 6,      // a position past the end, a volume above 1000
    kMediaBadFormat = 7,       // a recording format other than the one recorded
    kMediaCannotRecord = 8,    // the take could not be started
    kMediaCannotSave = 9,      // the take is incomplete or its file could not be written
};

// The playing and recording a device drives.
class MediaBackend {
  public:
    virtual ~MediaBackend() = default;

    // Opens a file for playing, with its length in milliseconds (above 0); false when the
    // file cannot be played (nothing is open then).
    virtual bool openFile(const std::string& path, MediaKind kind, long& lengthMs) = 0;
    virtual void closeFile() = 0;
    // Plays from the position; a file at its end stays there.
    virtual void play() = 0;
    // Stops where it is.
    virtual void pause() = 0;
    // Stops and moves to `ms` (at most the length).
    virtual void seek(long ms) = 0;
    virtual long position() = 0;
    // True while it plays (false once the end is reached).
    virtual bool playing() = 0;
    // 0..1000.
    virtual void setVolume(int volume) = 0;

    // Starts a take of the program's own sound; false when it cannot.
    virtual bool startTake() = 0;
    // Ends the take; false when part of it was lost (a write failed, the disk is full).
    virtual bool endTake() = 0;
    // Milliseconds taken so far (of the last take once ended).
    virtual long takeLength() = 0;
    // Writes the ended take to `path`, replacing any file there only when the whole take was
    // written; false otherwise (the file stays as it was).
    virtual bool saveTake(const std::string& path) = 0;
    // Forgets the take (ending it first).
    virtual void dropTake() = 0;
};

class MediaCommandDevice : public MediaDevice {
  public:
    static constexpr const char* kAlias = "NOWMUSIC";

    explicit MediaCommandDevice(MediaBackend& backend) : backend_(backend) {}
    ~MediaCommandDevice() override;
    MediaCommandDevice(const MediaCommandDevice&) = delete;
    MediaCommandDevice& operator=(const MediaCommandDevice&) = delete;

    int command(const std::string& command, std::string& answer) override;

  private:
    enum class Open { Nothing, File, Recording };

    int open(const MediaCommand& c);
    int status(const MediaCommand& c, std::string& answer);
    int setWaveFormat(const MediaCommand& c);
    int record();
    int save(const std::string& path);
    void closeAll();

    MediaBackend& backend_;
    Open open_ = Open::Nothing;
    long length_ = 0;
    bool recording_ = false;  // a take is running
    bool taken_ = false;      // a take has ended and can be saved
    bool takeWhole_ = false;  // that take was written whole
};

}  // namespace lumor
