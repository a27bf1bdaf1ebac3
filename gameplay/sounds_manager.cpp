#include "gameplay/sounds_manager.h"

namespace hb {

Handle<SoundsManager> SoundsManager::instance;

void SoundsManager::Play_Sound(SoundsLocation) {}
void SoundsManager::PauseSound(SoundsLocation) {}
void SoundsManager::SettingsPanel() {}

void SoundsManager::reflect(TypeBuilder<SoundsManager>& t) {
    t.op("Play_Sound", &SoundsManager::Play_Sound).op("PauseSound", &SoundsManager::PauseSound).op("SettingsPanel", &SoundsManager::SettingsPanel);
}

}  // namespace hb
