#include "gameplay/progress.h"

#include <algorithm>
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

Keys levelCompleted(Preferences& prefs, int level) {
    Preferences::Batch together(prefs);  // the keys of one rule are saved as one replace
    const Keys before{prefs.getInt(keys::Level_Number), prefs.getInt(keys::Level_Completed)};
    // Level k done: k + 1 plays next, and k + 2 levels (0 to k + 1) are open.
    prefs.setInt(keys::Level_Completed, std::max(before.completed, level + 2));
    prefs.setInt(keys::Level_Number, level + 1);
    return before;
}

void undoCompletion(Preferences& prefs, const Keys& before) {
    Preferences::Batch together(prefs);  // the keys of one rule are saved as one replace
    prefs.setInt(keys::Level_Completed, before.completed);
    prefs.setInt(keys::Level_Number, before.number);
}

void chooseLevel(Preferences& prefs, int level) {
    Preferences::Batch together(prefs);
    if (prefs.getInt(keys::FirstPlay) == 0) {
        prefs.setInt(keys::Level_Completed, 1);
        prefs.setInt(keys::FirstPlay, 1);
    }
    prefs.setInt(keys::Level_Completed, std::max(prefs.getInt(keys::Level_Completed), level + 1));
    prefs.setInt(keys::Level_Number, level);
}

void pickLevel(Preferences& prefs, int level) { prefs.setInt(keys::Level_Number, level); }

}  // namespace hb::progress
