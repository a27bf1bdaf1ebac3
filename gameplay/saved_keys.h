// The keys of the preferences store, in one place. Every saved setting and all
// progress live under these texts; a renamed key would silently lose the player's
// progress, so code names a constant here instead of writing the text again.
// Dynamic keys are the fixed text followed by the plain decimal number (no padding).
#pragma once

#include <string>

namespace hb::keys {

// Settings and first-start defaults
inline constexpr const char* FirstTime = "FirstTime";
inline constexpr const char* Music = "Music";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Vibration = "Vibration";
inline constexpr const char* G_Sound = "G_Sound";  // float, written only
inline constexpr const char* G_Music = "G_Music";  // float, written only
// 1: captions of the story's sounds shown; 0 or absent: off (gameplay/captions.h)
inline constexpr const char* Captions = "Captions";
// The graphics the player chose (gameplay/graphics_settings.h): quality 0 low, 1 medium,
// 2 high; reduced flashing 1 or 0. Absent: content/settings.json's.
inline constexpr const char* GraphicsQuality = "GraphicsQuality";
inline constexpr const char* ReduceFlashing = "ReduceFlashing";

// Privacy and consent ("ConsentSet" absent is different from 0)
inline constexpr const char* Privacy = "Privacy";
inline constexpr const char* ConsentSet = "ConsentSet";
inline constexpr const char* Consent = "Consent";
inline constexpr const char* PlayParticleOnlyFirstTime = "PlayParticleOnlyFirstTime";
inline constexpr const char* RateUsDone = "RateUsDone";

// Progress
inline constexpr const char* FirstPlay = "FirstPlay";
inline constexpr const char* Level_Number = "Level_Number";
inline constexpr const char* Level_Completed = "Level_Completed";
inline constexpr const char* DisableAds = "DisableAds";
inline constexpr const char* SceneNumber = "SceneNumber";
inline constexpr const char* LevelsUnlocked = "LevelsUnlocked";

// Demonstration and tutorials
inline constexpr const char* Demo = "Demo";
inline constexpr const char* RoboTutorial = "RoboTutorial";
inline constexpr const char* CarTutorial = "CarTutorial";

// Store and vehicles
inline constexpr const char* Cash = "Cash";
inline constexpr const char* EquipedItem = "EquipedItem";
inline constexpr const char* Speed = "Speed";  // float
inline constexpr const char* EquipeItem = "EquipeItem";
inline constexpr const char* CurrentItem = "CurrentItem";

// "levels_" + m + "_" + k: level button k of mode m is open.
inline std::string levels_(int mode, int button) {
    return "levels_" + std::to_string(mode) + "_" + std::to_string(button);
}
// "BuyItem_" + i: item or vehicle i is owned.
inline std::string BuyItem_(int item) { return "BuyItem_" + std::to_string(item); }
// The item index alone, written beside "BuyItem_" + i on a vehicle purchase.
inline std::string itemIndex(int item) { return std::to_string(item); }

}  // namespace hb::keys
