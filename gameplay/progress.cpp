#include "gameplay/progress.h"

#include <string>

#include "gameplay/saved_keys.h"
#include "gameplay/scene_build.h"
#include "platform/core/log.h"
#include "platform/prefs/preferences.h"

namespace hb::progress {

namespace {
// The index of the last level, after which "Level_Number" reads 5.
constexpr int LastLevel = sceneBuild::LevelCount - 1;

void writeFirstPlay(Preferences& prefs) {
    prefs.setInt(keys::Level_Number, 0);
    prefs.setInt(keys::Level_Completed, 1);
    prefs.setInt(keys::FirstPlay, 1);
}
}  // namespace

int repairAtGameplayStart(Preferences& prefs, Log& log) {
    if (prefs.getInt(keys::FirstPlay) == 0) {
        // The first entry's keys are written again by any entry that finds FirstPlay
        // missing: on a fresh data folder they need not wait for the disk.
        Preferences::Defaults firstPlay(prefs);
        writeFirstPlay(prefs);
    }
    Preferences::Batch together(prefs);  // the keys of one rule are saved as one replace
    const int number = prefs.getInt(keys::Level_Number);
    if (number == LastLevel + 1) {
        prefs.setInt(keys::Level_Number, 0);
        prefs.setInt(keys::Level_Completed, 1);
    } else if (number < 0) {
        log.warning("progress: the saved Level_Number " + std::to_string(number) + " is below 0; level 0 plays");
        prefs.setInt(keys::Level_Number, 0);
        if (prefs.getInt(keys::Level_Completed) < 1) prefs.setInt(keys::Level_Completed, 1);
    }
    return prefs.getInt(keys::Level_Number);
}

void levelCompleted(Preferences& prefs, int level) {
    Preferences::Batch together(prefs);  // the keys of one rule are saved as one replace
    const int number = prefs.getInt(keys::Level_Number);
    const int completed = prefs.getInt(keys::Level_Completed);
    // Below the last level only the furthest open one moves progress on.
    if (level >= LastLevel || (number < completed && completed - number == 1)) {
        prefs.setInt(keys::Level_Completed, completed + 1);
        prefs.setInt(keys::Level_Number, number + 1);
    }
}

void undoCompletion(Preferences& prefs, bool lastLevel) {
    Preferences::Batch together(prefs);  // the keys of one rule are saved as one replace
    if (lastLevel) {
        prefs.setInt(keys::Level_Number, 3);
        return;
    }
    const int number = prefs.getInt(keys::Level_Number);
    const int completed = prefs.getInt(keys::Level_Completed);
    // Never below level 0, whatever the keys hold.
    if (number > 0 && number < completed && completed == number + 1) {
        prefs.setInt(keys::Level_Completed, completed - 1);
        prefs.setInt(keys::Level_Number, number - 1);
    }
}

void chooseLevel(Preferences& prefs, int level) {
    Preferences::Batch together(prefs);
    if (prefs.getInt(keys::FirstPlay) == 0) {
        prefs.setInt(keys::Level_Completed, 1);
        prefs.setInt(keys::FirstPlay, 1);
    }
    prefs.setInt(keys::Level_Number, level);
}

}  // namespace hb::progress
