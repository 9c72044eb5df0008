/*
 * Runs the tape recorder panel, turning clicks on its labels, list and slider into media commands,
 * takes and MP3 encoding. Playback goes through OpenFile, which makes the path CurrentFile, opens
 * it on the device and starts Timer4; positionTick then polls the device to move the marker and
 * notices the end. CurrentFile is what the next save reads, and PanelState (1 for a take, 2 for
 * playback) tells the tick whether reaching the end matters. The copy member separates the main
 * window, which has a play list, from the editor, which has none. Several steps let pending events
 * run, so handlers may be entered in between.
 */
#include "recorder/recorder_panel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "core/app_ports.h"
#include "recorder/media_commands.h"
#include "recorder/wave_recording.h"

namespace lumor {

namespace {

// Filters are pairs of a shown name and its patterns, separated by '|', with several patterns
// joined by ';'.
constexpr const char* kOpenFilter =
    "所有支持的文件|*.wav;*.mp3;|磁带文件（*.wav）|*.wav|mp3文件|*.mp3|";
constexpr const char* kEditorOpenFilter =
    "所有支持的文件|*.wav;*.mp3|磁带文件（*.wav）|*.wav|mp3文件|*.mp3|wmf文件|*.wmf";
constexpr const char* kSaveFilter = "MP3文件（*.mp3）|*.mp3|磁带文件(*.wav)|*.wav";
constexpr const char* kSaveName = "录音.mp3";
constexpr const char* kReady = "准备就绪";
// Each tick asks the device for length and position, so the time shown is refreshed about ten
// times a second.
constexpr int kTickMs = 100;
// The audio engine mixes at full output volume (it has no master volume of its own; the
// player's volume is the device's), both channels at 0xFFFF.
constexpr std::uint32_t kEngineOutputVolume = 0xFFFFFFFFu;

std::string lowered(std::string s) {
    // The cast matters for UTF-8 names: where char is signed their bytes are negative, which
    // tolower does not accept.
    for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size is tested first, since the subtraction would wrap around for a string shorter than
    // the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder of a path, with its trailing '/'.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Pads to at least two digits and never cuts: 5 gives "05", 123 gives "123".
std::string twoDigits(long v) {
    std::string t = std::to_string(v);
    return t.size() < 2 ? "0" + t : t;
}

}  // namespace

// Minutes and seconds with a blank on either side, the rest of a second dropped: 125900 gives "
// 02:05 ". Negative input counts as 0, and there are no hours, so 100 minutes reads "100:00".
std::string fenmiao(long milliseconds) {
    const long t = std::max(0L, milliseconds);
    const long m = t / 60000;
    const long s = (t - 60000 * m) / 1000;
    return " " + twoDigits(m) + ":" + twoDigits(s) + " ";
}

// Takes only bits 8 to 15, so the other channel in the high word is ignored. 0xFFFF gives 65280 /
// 255 = 256, then 100.39, floored to 100; 0x8000 gives 128, then 50.19, floored to 50.
int volumeSliderFor(std::uint32_t waveOutVolume) {
    const std::uint32_t high = (waveOutVolume & 0xFF00u) / 255u;
    return int(std::floor(double(high) / 255.0 * 100.0));
}

RecorderPanel::RecorderPanel(PartContext& context, RecorderCopy whichCopy)
    : Timer4(context.ports.timers, kTickMs), copy(whichCopy), c_(context) {
    const char* captions[3] = {"录音", "播放", "停止"};
    for (int i = 0; i < 3; ++i) {
        Labcmd[i].caption = captions[i];
        Labcmd[i].foreColor = kRed;
    }
    Labcmd[0].onClick = [this] { record(); };
    Labcmd[1].onClick = [this] { play(); };
    // stop() recolours only the record and play labels, so this label's colour is set here.
    Labcmd[2].onClick = [this] {
        stop();
        Labcmd[2].foreColor = kRed;
    };
    Labfilein.tooltip = "打开音乐文件";
    Labfilein.onClick = [this] { openClick(); };
    Labfileout.tooltip = "保存录音文件";
    Labfileout.onClick = [this] { saveClick(); };
    Label5.tooltip = "勾选后随机连放";
    HScroll2.min = 0;
    HScroll2.max = 100;
    // Set before the handler is attached, so the starting value sends no volume command to the
    // device.
    HScroll2.value = 75;
    HScroll2.onChange = [this] { volumeChange(); };
    List1.onClick = [this] { listClick(); };
    Picture10.left = kMarkerStart;
    Timer4.onTimer = [this] { positionTick(); };
    // The play list's folder, read through a file list that is never shown.
    File3.visible = false;
}

void RecorderPanel::registerControls(ControlRegistry& reg) {
    reg.addTimer("Timer4", Timer4);
    reg.add(Labcmd);
    // The play list, its folder, random play and the list's toggle: the main window's only.
    const std::initializer_list<const Control*> playList = {&List1, &File3, &Check2, &Label5,
                                                            &Label12};
    // The editor's copy skips the play list controls, found by comparing addresses; the others are
    // registered in this order in both copies.
    for (Control* c : std::initializer_list<Control*>{&Labfilein, &Labfileout, &fileLabel, &Lxs,
                                                      &Picture10, &HScroll2, &Label16, &List1,
                                                      &File3, &Check2, &Label5, &Label12, &Luyinji})
        if (copy == RecorderCopy::MainWindow ||
            std::find(playList.begin(), playList.end(), c) == playList.end())
            reg.add(*c);
}

// Covers record and play only. Both turn white and stop taking clicks while the panel is busy, but
// the stop label stays usable, as it is the way out of a take or a playback.
void RecorderPanel::setCommandsIdle(bool idle) {
    for (int i = 0; i < 2; ++i) {
        Labcmd[i].foreColor = idle ? kRed : kWhite;
        Labcmd[i].enabled = idle;
    }
}

// Places the marker by absolute position, so calls don't add up: 0.5 puts it half of kMarkerTrack
// past kMarkerStart. Fractions outside 0 to 1 are held at the ends of the track.
void RecorderPanel::moveMarker(double fraction) {
    Picture10.left = kMarkerStart + int(std::lround(kMarkerTrack * std::clamp(fraction, 0.0, 1.0)));
}

// Adds a '/' only where the folder lacks one; an empty folder gives the bare name.
std::string RecorderPanel::inPlayListFolder(const std::string& name) const {
    const std::string& folder = File3.path;
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void RecorderPanel::rebuildPlayList() {
    File3.refresh();
    List1.clear();
    // Walked backwards, so the play list shows the folder's entries in reverse order.
    for (auto it = File3.items.rbegin(); it != File3.items.rend(); ++it) {
        // A shorter name would make the start of the substr below wrap around and throw.
        if (it->size() < 3) continue;
        const std::string ext = lowered(it->substr(it->size() - 3));
        if (ext == "wav" || ext == "mp3") List1.add(*it);
    }
}

void RecorderPanel::OpenFile(const std::string& path) {
    Ports& p = c_.ports;
    // Set before the open is tried, so a file that fails to open still becomes the current one.
    CurrentFile = path;
    PanelState = 2;
    if (OpenMedia(p, path)) {
        PlayMedia(p);
        p.app.doEvents();
        // The slider runs 0 to 100 and the device 0 to 1000, so 75 is sent as 750. It is sent for
        // every file opened, after the open, since the command addresses the alias that OpenMedia
        // has just set up.
        SetMediaVolume(p, 10 * HScroll2.value);
        Timer4.start();
    } else {
        Lxs.caption = "文件错误";
    }
}

void RecorderPanel::record() {
    setCommandsIdle(false);
    startTake(c_.ports, CurrentFile);
    Timer4.setInterval(kTickMs);
    Timer4.start();
    // With 1 here positionTick only moves the marker and never takes a position equal to the
    // length for the end of playback.
    PanelState = 1;
}

void RecorderPanel::play() {
    Ports& p = c_.ports;
    setCommandsIdle(false);
    PanelState = 2;
    // The main window plays from the play list's folder, the editor from the program folder.
    // Right after a take the label reads "temp.wav", which lies in the program folder: when the
    // list's folder has no file of that name, the panel's own file of that name plays, so a
    // take can be heard back at once wherever the list points.
    std::string path = copy == RecorderCopy::MainWindow ? inPlayListFolder(fileLabel.caption)
                                                        : p.env.programFolder + fileLabel.caption;
    // The error code overloads report a failed lookup as false instead of throwing out of a click
    // handler.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) &&
        std::filesystem::path(CurrentFile).filename() == fileLabel.caption &&
        std::filesystem::is_regular_file(CurrentFile, ec))
        path = CurrentFile;
    OpenFile(path);
    // OpenFile has already started playback; in MCI a seek leaves the device stopped, so play has
    // to be sent again after it.
    SeekMedia(p, 0);
    PlayMedia(p);
    Timer4.setInterval(kTickMs);
    Timer4.start();
    PlayMedia(p);
}

void RecorderPanel::stop() {
    setCommandsIdle(true);
    endTake(c_.ports, CurrentFile);
    Timer4.setInterval(kTickMs);
    Timer4.stop();
    Lxs.caption = kReady;
    Picture10.left = kMarkerStart;
}

void RecorderPanel::load() {
    // Run once with whatever the device reports; with no current file the tick stops Timer4 again.
    PanelState = 2;
    positionTick();
    fileLabel.caption = kRecordingFileName;
    HScroll2.max = 100;
    HScroll2.setValue(volumeSliderFor(kEngineOutputVolume));
}

void RecorderPanel::activate() {
    Luyinji.height = kPlayListHiddenHeight;
    Labcmd.forEach([](Label& l) { l.foreColor = kRed; });
    // Every activation goes back to the program's own record folder, replacing one picked through
    // a dialog.
    File3.path = c_.ports.env.programFolder + kRecordFolderName;
    rebuildPlayList();
    Lxs.caption = kReady;
    Picture10.left = kMarkerStart;
}

std::string RecorderPanel::dialogFolder() const {
    // The folder the window's other file dialogs open in, once it is set.
    return c_.s.fileDialogFolder.empty() ? c_.ports.env.programFolder + kRecordFolderName
                                         : c_.s.fileDialogFolder;
}

void RecorderPanel::openClick() {
    FileDialogRequest request;
    request.title = "打开音乐文件";
    request.filter = copy == RecorderCopy::MainWindow ? kOpenFilter : kEditorOpenFilter;
    request.initialDir = dialogFolder();
    const std::optional<std::string> chosen = c_.ports.dialogs.fileDialog(request);
    // A cancelled dialog returns before anything is touched, so the file playing carries on.
    if (!chosen || chosen->empty()) return;
    fileLabel.caption = fileNameOf(*chosen);
    if (copy == RecorderCopy::MainWindow) {
        File3.path = folderOf(*chosen);
        rebuildPlayList();
        // The play list of the chosen folder counts as shown: the frame agrees.
        Luyinji.height = kPlayListShownHeight;
    }
    setCommandsIdle(false);
    OpenFile(*chosen);
    PanelState = 2;
}

void RecorderPanel::listClick() {
    const int k = List1.position;
    // The position may point at no entry, for example when nothing is selected.
    if (k < 0 || k >= List1.count()) return;
    // A copy, because OpenFile lets events run and a handler may rebuild the list before the name
    // is used for the label.
    const std::string name = List1.items[size_t(k)];
    OpenFile(inPlayListFolder(name));
    fileLabel.caption = name;
    setCommandsIdle(false);
}

void RecorderPanel::volumeChange() {
    SetMediaVolume(c_.ports, 10 * HScroll2.value);
    Label16.caption = "音量" + std::to_string(HScroll2.value) + "%";
}

void RecorderPanel::positionTick() {
    Ports& p = c_.ports;
    const long length = MediaLength(p);
    // No length means nothing is open or the device gave no number. The caption and marker keep
    // their state, and the division below is never by zero.
    if (length <= 0) {
        PlayedFraction = 0;
    } else {
        const long position = MediaPosition(p);
        PlayedFraction = double(position) / double(length);
        Lxs.caption = fenmiao(position) + "◆" + fenmiao(length);
        // The exact comparison works because equal position and length divide to exactly 1. At
        // 65000 of 130000 the caption reads " 01:05 ◆ 02:10 " and the fraction is 0.5, so the
        // marker moves to the middle.
        if (PlayedFraction != 1 || PanelState != 2) {
            moveMarker(PlayedFraction);
        } else if (copy == RecorderCopy::MainWindow && Check2.value == 1 && List1.count() > 0) {
            playRandomEntry();
            return;
        } else {
            // Played to its end: the panel is idle again, the marker stays at the end.
            setCommandsIdle(true);
            SendMci(p, std::string("stop ") + kMediaAlias);
            p.app.doEvents();
            Timer4.setInterval(kTickMs);
            Timer4.stop();
            Lxs.caption = kReady;
            Picture10.left = kMarkerStart;
            moveMarker(1);
        }
    }
    // Without a current file there is nothing to poll, so the timer rests until a take, a playback
    // or an encoding starts it.
    if (CurrentFile.empty())
        Timer4.stop();
    else
        p.app.doEvents();
}

// Needs a list with at least one entry, which positionTick checks: with n = 0 the clamp's upper
// bound would lie below its lower one. The entry just played may be drawn again.
void RecorderPanel::playRandomEntry() {
    Ports& p = c_.ports;
    setCommandsIdle(false);
    PanelState = 2;
    p.random.reseedFromClock();
    const int n = List1.count();
    // With 5 entries a draw of 0.5 gives 2; the clamp keeps even a draw of 1 on the last entry, 4.
    const int k = std::clamp(int(p.random.next() * n), 0, n - 1);
    const std::string name = List1.items[size_t(k)];
    fileLabel.caption = name;
    // Selected without the list's click handler, which would open the file a second time.
    List1.position = k;
    List1.text = name;
    OpenFile(inPlayListFolder(name));
    SeekMedia(p, 0);
    PlayMedia(p);
}

// Made at the first MP3 save and kept for later ones. Null when there is no factory or it makes
// nothing, and then the next save tries again.
Mp3Encoder* RecorderPanel::encoder() {
    if (!Mp3Enc1 && c_.ports.mp3) {
        Mp3Enc1 = c_.ports.mp3->create();
        if (Mp3Enc1) {
            Mp3Enc1->onProgress = [this](long done) { encodeProgress(done); };
            Mp3Enc1->onComplete = [this] { encodeComplete(); };
            Mp3Enc1->onFailure = [this](const std::string& why) { encodeFailed(why); };
        }
    }
    return Mp3Enc1.get();
}

void RecorderPanel::saveClick() {
    Ports& p = c_.ports;
    FileDialogRequest request;
    request.title = "保存录音文件";
    request.filter = kSaveFilter;
    request.defaultName = kSaveName;
    request.initialDir = dialogFolder();
    request.save = true;
    const std::optional<std::string> chosen = p.dialogs.fileDialog(request);
    if (!chosen || chosen->empty()) return;
    std::string path = *chosen;
    const std::string lower = lowered(path);
    const bool wav = endsWith(lower, ".wav");
    // The ending is compared in lower case: "a.WAV" is copied as WAV, "song" becomes "song.mp3",
    // and "take.ogg" becomes "take.ogg.mp3".
    if (!wav && !endsWith(lower, ".mp3")) path += ".mp3";
    fileLabel.caption = fileNameOf(path);
    if (copy == RecorderCopy::MainWindow) {
        File3.path = folderOf(path);
        File3.refresh();
    }
    if (wav) {
        std::string error;
        if (copyTake(CurrentFile, path, error)) {
            p.messageBox("成功", "WAV文件保存成功！", BoxIcon::Information, 0);
            // The play list follows its folder at once, so its entries open from there.
            if (copy == RecorderCopy::MainWindow) rebuildPlayList();
            CurrentFile = path;
        } else {
            // The take stays the current file, so it can be saved again elsewhere.
            p.messageBox("提示", "WAV文件保存失败！" + error, BoxIcon::Warning, 0);
        }
        return;
    }
    // The device lets go of the take before the encoder reads it.
    CloseMedia(p);
    p.app.doEvents();
    Lxs.caption = "正在保存...";
    // Lets the window show the caption before the encoding begins.
    p.app.doEvents();
    // Both paths are kept because CurrentFile moves to the target before the encoding is known to
    // work; encodeFailed needs them to move it back. They must be set before the encoder is asked
    // for, as its absence is reported through encodeFailed too.
    encodeInput_ = CurrentFile;
    encodeOutput_ = path;
    CurrentFile = path;
    Mp3Encoder* e = encoder();
    if (!e) {
        encodeFailed("没有可用的MP3编码器");
        return;
    }
    e->setBitRate(kMp3BitRate);
    e->setFiles(encodeInput_, path);
    p.app.doEvents();
    e->start();
}

void RecorderPanel::encodeProgress(long done) {
    Timer4.start();
    // A total of 0 leaves the marker at its start instead of dividing by zero.
    const long total = Mp3Enc1 ? Mp3Enc1->total() : 0;
    PlayedFraction = total > 0 ? double(done) / double(total) : 0;
    // The device is closed during a save, so a tick that finds no length leaves the marker where
    // it is put here.
    moveMarker(PlayedFraction);
    c_.ports.app.doEvents();
}

void RecorderPanel::encodeComplete() {
    c_.ports.messageBox("成功", "MP3文件保存成功！", BoxIcon::Information, 5000);
    Lxs.caption = kReady;
    // Only now is the new file complete; the refresh in saveClick ran before it was encoded.
    if (copy == RecorderCopy::MainWindow) rebuildPlayList();
}

void RecorderPanel::encodeFailed(const std::string& why) {
    c_.ports.messageBox("提示", "MP3文件保存失败！" + why, BoxIcon::Warning, 0);
    Lxs.caption = kReady;
    // The take stays the current file, so it can be saved again.
    if (CurrentFile == encodeOutput_) CurrentFile = encodeInput_;
}

}  // namespace lumor
