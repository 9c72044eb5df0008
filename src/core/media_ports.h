// The recorder's devices as the core sees them: the one multimedia device, driven by command
// strings on its alias, and the MP3 encoder. Production adapters live in platform/ (the audio
// engine's player and recorder, LAME); sessions and tests use stand-ins on virtual time.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace lumor {

// The multimedia device: "open PATH alias NOWMUSIC type waveaudio", "play NOWMUSIC",
// "status NOWMUSIC position", "record NOWMUSIC overwrite ", "save NOWMUSIC PATH", … Returns 0
// when the command succeeded, else an error code; `answer` gets the reply text ("" on error).
class MediaDevice {
  public:
    virtual ~MediaDevice() = default;
    virtual int command(const std::string& command, std::string& answer) = 0;
};

// One MP3 encoder: a WAV file of the recording format made into an MP3 file. start() returns
// at once; the progress (an amount out of total()) and the end arrive later as events on the
// window thread (on the session's own clock without a window).
class Mp3Encoder {
  public:
    virtual ~Mp3Encoder() = default;
    virtual void setBitRate(int bitsPerSecond) = 0;
    virtual void setFiles(const std::string& input, const std::string& output) = 0;
    virtual void start() = 0;
    virtual long total() const = 0;

    std::function<void(long done)> onProgress;
    std::function<void()> onComplete;
    // The encoding could not be done (the input unreadable, the disk full): why, in Chinese.
    std::function<void(const std::string& why)> onFailure;
};

// Makes the encoders: each recorder panel has one of its own.
class Mp3Encoders {
  public:
    virtual ~Mp3Encoders() = default;
    virtual std::unique_ptr<Mp3Encoder> create() = 0;
};

}  // namespace lumor
