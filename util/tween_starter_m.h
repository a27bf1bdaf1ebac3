// TweenStarter_M — at start gives its object an endless pulse: a punch of its scale by a
// quarter of its local scale (per axis) over 2 s, vibrato 2, elasticity 0.75, looped
// without end.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class TweenStarter_M : public Component {
public:
    static constexpr float kPulseSeconds = 2;
    static constexpr int kVibrato = 2;
    static constexpr float kElasticity = 0.75f;

    void start() override;
    static void reflect(TypeBuilder<TweenStarter_M>& t);
};

}  // namespace hb
