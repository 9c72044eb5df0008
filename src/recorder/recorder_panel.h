// The recorder and player panel "Mp3录放机": records takes into temp.wav, keeps them as WAV
// or MP3, plays audio files from a play list of one folder (in turn or at random) and shows
// the position, the length and the playback volume.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/controls.h"
#include "core/media_ports.h"
#include "core/part_context.h"
#include "core/timers.h"

namespace lumor {

// The panel's height with the play list hidden and shown, in pixels.
inline constexpr int kPlayListHiddenHeight = 78, kPlayListShownHeight = 217;
// The position marker's left edge at the start and at the end of the file.
inline constexpr int kMarkerStart = 8, kMarkerTrack = 244;

// Which window's copy of the panel: the music editor's has no play list, no hidden file
// list and no random continuous play.
enum class RecorderCopy { MainWindow, Editor };

// A time as the position line shows it: " mm:ss " (minutes not limited to two digits).
std::string fenmiao(long milliseconds);
// The volume slider's position for a wave-out volume (left channel in the low word): the
// left channel's high byte as a percentage, 0..100.
int volumeSliderFor(std::uint32_t waveOutVolume);

class RecorderPanel {
  public:
    explicit RecorderPanel(PartContext& context, RecorderCopy copy = RecorderCopy::MainWindow);
    // Registers the controls this copy has.
    void registerControls(ControlRegistry& reg);

    // What the stop label does (also run by the Space key): a take is ended and saved to
    // temp.wav, playback stops, the panel is idle.
    void stop();
    // The start values when the window loads.
    void load();
    // Every activation of the main window: the play list hidden and rebuilt, the panel idle.
    void activate();
    // Opens a file and plays it; "文件错误" when it cannot be opened.
    void OpenFile(const std::string& path);

    ControlArray<Label> Labcmd{"Labcmd", 3};
    Label Labfilein{"Labfilein", "打开"};
    Label Labfileout{"Labfileout", "保存"};
    Label fileLabel{"Label4(0)", "temp.wav"};
    Label Lxs{"Lxs", "00:00 ★ 00:00"};
    Picture Picture10{"Picture10"};
    Slider HScroll2{"HScroll2"};
    Label Label16{"Label16", "音量75%"};
    ListBox List1{"List1"};
    FileList File3{"File3"};
    CheckBox Check2{"Check2"};
    Label Label5{"Label5", "连放"};
    Label Label12{"Label12", "列表"};
    Picture Luyinji{"Luyinji"};
    Timer Timer4;

    // The file the panel works on: opened, recorded into or saved; empty at start.
    std::string CurrentFile;
    // 1 while recording, 2 once a file was opened for playing.
    int PanelState = 0;
    // Position / length of the open media, or the MP3 encoder's fraction done.
    double PlayedFraction = 0;
    const RecorderCopy copy;

  private:
    // The command labels' handlers.
    void record();
    void play();
    // Labfilein: chooses a file, points the play list at its folder and plays it.
    void openClick();
    // Labfileout: keeps the current file as WAV (a copy) or MP3 (encoded on the encoder).
    void saveClick();
    // List1: plays the clicked entry.
    void listClick();
    // HScroll2: the playback volume and its caption.
    void volumeChange();
    // Timer4: position, length and marker; the end of a file.
    void positionTick();
    // The end of a file with random continuous play: a random entry of the play list plays.
    void playRandomEntry();

    // Labels 0 and 1 as the state needs them: red and enabled when idle, white and disabled
    // while recording or playing.
    void setCommandsIdle(bool idle);
    // Re-reads File3's folder and fills the play list with its .wav and .mp3 files, the last
    // of the folder first.
    void rebuildPlayList();
    // File3's folder joined with a file name.
    std::string inPlayListFolder(const std::string& name) const;
    // Where the open and save dialogs start.
    std::string dialogFolder() const;
    void moveMarker(double fraction);
    // This panel's MP3 encoder, made on its first save; null when the program has none.
    Mp3Encoder* encoder();
    void encodeProgress(long done);
    void encodeComplete();
    void encodeFailed(const std::string& why);

    PartContext& c_;
    std::unique_ptr<Mp3Encoder> Mp3Enc1;
    // What the current file was before an MP3 save began: a failed save goes back to it, so
    // the take can be saved again.
    std::string encodeInput_, encodeOutput_;
};

}  // namespace lumor
