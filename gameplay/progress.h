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
// - levelCompleted: the furthest open level moves both keys on by one; a replayed
//   earlier level changes nothing; the last level (index above 3) always moves them.
// - undoCompletion, by Retry right after a completion: puts back what levelCompleted
//   just saved (after the last level: "Level_Number" 3); the caller makes it once.
// - chooseLevel: a level picked from outside (--level) is stored as the next level,
//   after the first-play repair, so that the gameplay scene does not turn it into 0.
#pragma once

namespace hb {

class Log;
class Preferences;

namespace progress {

// Returns the level index to play, as saved after the repairs.
int repairAtGameplayStart(Preferences& prefs, Log& log);
// `level` is the index of the level just completed.
void levelCompleted(Preferences& prefs, int level);
void undoCompletion(Preferences& prefs, bool lastLevel);
void chooseLevel(Preferences& prefs, int level);

}  // namespace progress
}  // namespace hb
