// SoundsManager — the persistent music, sound-cue and vibration manager.
// (First outline: the operations other components call. Behaviour comes with the manager.)
#pragma once

#include "gameplay/enums.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/data/registry.h"

namespace hb {

class SoundsManager : public Component {
public:
    static Handle<SoundsManager> instance;

    void Play_Sound(SoundsLocation location);
    void PauseSound(SoundsLocation location);
    void SettingsPanel();

    static void reflect(TypeBuilder<SoundsManager>& t);
};

}  // namespace hb
