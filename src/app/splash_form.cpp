/*
 * Drives the start-up window: load prepares the program folder and then starts the timer, whose
 * tick hands control on through onFinished, while activate saves the picture separately.
 */
#include "app/splash_form.h"

#include "accomp/default_rhythms.h"
#include "perform/shortcuts.h"
#include "score/bundled_scores.h"

namespace lumor {

SplashForm::SplashForm(Ports& ports, bool anotherCopyRunning)
    : timer(ports.timers, 3000), ports_(ports), anotherCopyRunning_(anotherCopyRunning) {
    // The timer is off before onFinished runs, so no second tick can follow however long the
    // callback takes.
    timer.onTimer = [this] {
        timer.stop();
        if (onFinished) onFinished();
    };
}

bool SplashForm::load() {
    if (anotherCopyRunning_) {
        ports_.messageBox("提示", "你已经运行这个应用程序了！", BoxIcon::Information, 5000);
        ports_.app.quit(0);
        return false;
    }
    ShortcutsPart::createDefaultSettingsFileIfMissing(ports_.env.programFolder);
    // Before the main window reads its rhythm list.
    installDefaultRhythms(ports_.env.programFolder);
    installBundledScores(ports_.env.programFolder);
    timer.start();
    return true;
}

void SplashForm::activate() { saveSplashPictureIfMissing(ports_.env.programFolder); }

}  // namespace lumor
