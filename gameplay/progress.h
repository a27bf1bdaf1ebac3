// Progress — the rules of the saved progress, in one place for the mission manager and
// the command line.
//
// "Level_Number" is the level index the gameplay scene plays next (0 to 4; 5 once the
// last level is done) and "Level_Completed" the number of open levels, counted from 1.
// These functions are the only code that changes them:
// - repairAtGameplayStart, when the gameplay scene is created: the first play ever
//   writes 0 and 1 (then "FirstPlay" 1); a 5 (the last level done) starts over at 0
//   with only level 0 open; a number below 0 (a damaged save) becomes 0, keeping the
//   open levels but at least level 0, with a warning. Other numbers above 4 are left.
// - levelCompleted: the next level is the one after the level just completed, and the
//   open levels reach at least to it (the furthest open level opens one more; a replayed
//   earlier level leaves them, so Next goes on from the replayed level; after the last
//   level "Level_Number" is 5).
// - undoCompletion, by Retry right after a completion: puts back the keys levelCompleted
//   found, so the same level plays again (the last one too); the caller makes it once.
// - chooseLevel: a level picked from outside (--level) is stored as the next level,
//   after the first-play repair, with the levels before it open, as completing them would
//   have left them (so completing it moves on), and the gameplay scene keeps it.
// - pickLevel: a level chosen on a selection screen is stored as the next level; the
//   open levels stay as they are (the screens offer only open ones).
// scripts/check_progress_writes.sh (run by ./test) fails on any other code that changes
// either key; tests preset them as a saved file would hold them.
// The keys each rule writes are saved together, as one replace of the file.
#pragma once

namespace hb {

class Log;
class Preferences;

namespace progress {

struct Keys {
    int number = 0;     // "Level_Number"
    int completed = 0;  // "Level_Completed"
};

// Returns the level index to play, as saved after the repairs.
int repairAtGameplayStart(Preferences& prefs, Log& log);
// `level` is the index of the level just completed. Returns the keys as they were.
Keys levelCompleted(Preferences& prefs, int level);
// `before` is what levelCompleted returned.
void undoCompletion(Preferences& prefs, const Keys& before);
void chooseLevel(Preferences& prefs, int level);
void pickLevel(Preferences& prefs, int level);

}  // namespace progress
}  // namespace hb
