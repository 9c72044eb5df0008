// The media device's backend in a session without a window, on the session's virtual clock.
// A file plays by its length alone: its position is where it stood plus the virtual time it
// has played, up to its end. A take is a stretch of the session's time; saving it renders the
// session's sound over that stretch offline, so it holds exactly what the session's WAV render
// holds there.
#pragma once

#include <functional>
#include <string>

#include "core/ports.h"
#include "platform/media_device.h"
#include "platform/offline_render.h"

namespace lumor {

class SessionMedia : public MediaBackend {
  public:
    // The session's sound from `from` to `to`, handed to the sink (false with a reason when
    // it cannot be rendered).
    using RenderSound =
        std::function<bool(TimeUs from, TimeUs to, const PcmSink& sink, std::string& error)>;

    SessionMedia(const Clock& clock, RenderSound render)
        : clock_(clock), render_(std::move(render)) {}

    // The file's length from its decoder (WAV, MPEG audio) or its tempo map (MIDI); false
    // for a file that cannot be played.
    bool openFile(const std::string& path, MediaKind kind, long& lengthMs) override;
    void closeFile() override;
    void play() override;
    void pause() override;
    void seek(long ms) override;
    long position() override;
    bool playing() override;
    void setVolume(int volume) override { volume_ = volume; }
    int volume() const { return volume_; }

    bool startTake() override;
    bool endTake() override;
    long takeLength() override;
    // A PCM 44100 Hz 16-bit stereo WAV file of the take's frames, replacing `path` only when
    // the whole of it was written.
    bool saveTake(const std::string& path) override;
    void dropTake() override;

  private:
    TimeUs positionUs() const;

    const Clock& clock_;
    RenderSound render_;
    TimeUs length_ = 0;        // of the open file; 0 when none is open
    TimeUs at_ = 0;            // where the file stood when it last started or stopped
    TimeUs playingSince_ = 0;  // when it last started
    bool playing_ = false;
    int volume_ = 1000;
    bool taking_ = false;
    TimeUs takeStart_ = 0, takeEnd_ = 0;
};

}  // namespace lumor
