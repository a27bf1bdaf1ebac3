// AudioListener — the ears of the scene, on its camera.
//
// The audio service hears positional sources from the most recently enabled listener
// (a listener disabled or destroyed hands back to the one enabled before it): their
// distance to it fades them, their direction in its space places them left or right.
// With no listener, positional sources are heard as if at the listener.
#pragma once

#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace hb {

class AudioListener : public Component {
public:
    void onEnable() override;
    void onDisable() override;
    static void reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace hb
