// Invoke — at its start, schedules its operation `Sound` for 5 seconds of game time
// later and then every 15 seconds, until its object goes; `Sound` plays the audio
// source of its own scene object from the beginning. Without one it logs an error.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Invoke : public Component {
public:
    void start() override;
    void Sound();
    static void reflect(TypeBuilder<Invoke>& t);
};

}  // namespace hb
