/*
 * Fills the program folder in one call by running five steps on the same path; no result is looked
 * at here, so nothing is reported back.
 */
#include "app/startup.h"

#include "accomp/default_rhythms.h"
#include "app/splash_picture.h"
#include "perform/shortcuts.h"
#include "platform/default_effects.h"
#include "score/bundled_scores.h"

namespace lumor {

void prepareProgramFiles(const std::string& programFolder) {
    ShortcutsPart::createDefaultSettingsFileIfMissing(programFolder);
    installDefaultEffects(programFolder);
    installDefaultRhythms(programFolder);
    installBundledScores(programFolder);
    saveSplashPictureIfMissing(programFolder);
}

}  // namespace lumor
