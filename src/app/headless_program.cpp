#include "app/headless_program.h"

namespace lumor {

HeadlessProgram::HeadlessProgram(std::optional<unsigned> seed, std::ostream* logOut)
    : log_(logOut ? std::make_unique<JsonLinesLog>(clock_, *logOut) : nullptr),
      random_(seed),
      ports_{clock_, timers_, midi_, dialogs_, effects_, random_, app_, log_.get(), {}} {
    ports_.media = &mediaDevice_;
    ports_.mp3 = &mp3_;
    // The app is built before the ports that refer to it, so its pointers back are filled in here;
    // the log is null without a stream.
    app_.ports = &ports_;
    app_.log = log_.get();
}

void HeadlessProgram::start() {
    form_ = std::make_unique<MainForm>(ports_);
    windows_ = std::make_unique<ProgramWindows>(ports_, *form_);
    // Until this is set the app ignores requests to open or close windows, so it comes before the
    // form loads.
    app_.windows = windows_.get();
    form_->load();
    if (!app_.exitStatus) form_->activate();
}

bool HeadlessProgram::advanceToNextTimer() {
    const TimeUs next = timers_.nextDeadline();
    if (next < 0) return false;
    advanceTo(next);
    return true;
}

bool HeadlessProgram::writeMidi(const std::string& path, std::string& error) const {
    return writeStandardMidiFile(midi_.sent, path, error);
}

bool HeadlessProgram::writeWav(const RenderOptions& options, const std::string& path,
                               std::string& error) const {
    return renderToWav(midi_.sent, effects_.events, options, path, error);
}

bool HeadlessProgram::renderStretch(TimeUs from, TimeUs to, const PcmSink& sink,
                                    std::string& error) const {
    RenderOptions options;
    options.soundFont = ports_.env.soundFontPath;
    // The qualifier reaches the free function, which this member's name would otherwise hide.
    return lumor::renderStretch(midi_.sent, effects_.events, options, from, to, sink, error);
}

}  // namespace lumor
