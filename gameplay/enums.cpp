/*
 * Enters gameplay enumerations in the one global registry, each under a name and with a list of
 * value names and their numbers. The names and numbers are literals written out here, not taken
 * from the C++ enumerators, so an enumerator that is added, renamed or renumbered has to be
 * changed here as well. A single call makes all the entries.
 */
#include "gameplay/enums.h"

#include "platform/data/registry.h"

namespace hb {

// Must have run before anything looks one of these enumerations up in the registry.
void registerGameplayEnums() {
    Registry& r = Registry::global();
    r.enumeration<GameStatus>("GameStatus",
                              {{"Start", 0}, {"GamePlaying", 1}, {"Pause", 2}, {"GameOver", 3}, {"LevelComplete", 4}});
    // A number has meaning only together with its own enumeration: LevelComplete is 3 here but 4
    // in GameStatus, though both have Pause at 2.
    r.enumeration<SoundsLocation>("SoundsLocation", {{"MainMenu", 0},
                                                     {"GamePlayMusic", 1},
                                                     {"Pause", 2},
                                                     {"LevelComplete", 3},
                                                     {"LevelFail", 4},
                                                     {"pickup", 5},
                                                     {"ButtonSound", 6},
                                                     {"PlayBtnSoun", 7},
                                                     {"N_P_BtnSoun", 8},
                                                     {"Resume", 9},
                                                     {"BabyCryingSound", 10},
                                                     {"anyThingThroughSound", 11},
                                                     {"findCryingBaby", 12},
                                                     {"HorrorCutSceneSound", 13},
                                                     {"DoorKnocking", 14},
                                                     {"ShookingSound", 15},
                                                     {"Frok", 16},
                                                     {"LockedDoor", 17}});
    // GameLogic turns these values into its flags with a switch (flagOf), not by index, and the
    // names need not agree: GetCloth sets the field getFrok.
    r.enumeration<boolStatus>("boolStatus", {{"HaveDoll", 0},
                                             {"dollPlacedOnBed", 1},
                                             {"dollPlacedWashroom", 2},
                                             {"chill1Scene", 3},
                                             {"ClothChanged", 4},
                                             {"GetCloth", 5},
                                             {"TakeHammer", 6},
                                             {"HammerGiven", 7},
                                             {"FindKey", 8},
                                             {"isDownStairs", 9},
                                             {"killedMonster", 10}});
    // The numbers double as positions in GameLogic's taskArray: FindKey is 8, so its object is
    // read from taskArray[8]. A value inserted in the middle would shift the objects of those
    // after it. The order runs parallel to boolStatus, but the spelling does not: ChillScene here
    // is chill1Scene there.
    r.enumeration<levelObjectives>("levelObjectives", {{"HaveDoll", 0},
                                                       {"DollPlacedOnBed", 1},
                                                       {"DollPlacedInWashroom", 2},
                                                       {"ChillScene", 3},
                                                       {"ClothChanged", 4},
                                                       {"GetCloth", 5},
                                                       {"TakeHammer", 6},
                                                       {"HammerGiven", 7},
                                                       {"FindKey", 8},
                                                       {"isDownStairs", 9},
                                                       {"killedMonster", 10}});
    r.enumeration<analyticsScenes>("analyticsScenes",
                                   {{"MainMenu", 0}, {"LevelsSelection", 1}, {"GamePlay", 2}, {"MiniGame", 3}});
    // The strings are matched by nothing in C++, so a corrected spelling of QuitedGame in the enum
    // would leave this one as it is.
    r.enumeration<analyticsGameEvents>("analyticsGameEvents", {{"PlayButtonClicked", 0},
                                                               {"LevelsSelected", 1},
                                                               {"LevelFailed", 2},
                                                               {"LevelCompleted", 3},
                                                               {"PauseClicked", 4},
                                                               {"ResumedFromPause", 5},
                                                               {"ReturnToMenuFromPause", 6},
                                                               {"LevelRestarted", 7},
                                                               {"NextLevelClicked", 8},
                                                               {"MovedToMainMenuFromLevelFail", 9},
                                                               {"MovedToMainMenuFromLevelComplete", 10},
                                                               {"QuitedGame", 11},
                                                               {"GamePlayStartWithLevel", 12}});
    r.enumeration<analyticsAdsEvents>("analyticsAdsEvents",
                                      {{"Banner", 0}, {"Interstitial", 1}, {"RewardedAdShown", 2}, {"RewardGiven", 3}});
    r.enumeration<GamePlayScenes>("GamePlayScenes", {{"Single", 0}, {"Multiple", 1}});
    // Not interchangeable with analyticsScenes: both have MainMenu at 0, but 1 is Loading here and
    // LevelsSelection there.
    r.enumeration<Scenes>("Scenes", {{"MainMenu", 0}, {"Loading", 1}, {"Popups", 2}});
}

}  // namespace hb
