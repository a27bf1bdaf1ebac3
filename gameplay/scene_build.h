// The build order the game's fixed scene indices assume, and the scene names code
// compares with. content/build.json must agree with these.
#pragma once

namespace hb::sceneBuild {

inline constexpr int Splash = 0;
inline constexpr int MainMenu = 1;
inline constexpr int Gameplay = 2;

inline constexpr const char* MainMenuName = "02_MainMenu";
inline constexpr const char* GameplayName = "Gameplay";
// The other gameplay name, compared with by the menu's music player; no scene bears it.
inline constexpr const char* OtherGameplayName = "06_GamePlay";

// The gameplay scene holds five fixed level setups, indices 0 to 4.
inline constexpr int LevelCount = 5;

}  // namespace hb::sceneBuild
