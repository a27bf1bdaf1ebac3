// AnimationSystem — the animation service of one run.
//
// Updates every enabled animator on an active object once per frame, after the frame
// updates and the tweens, in the order the animators were created (see animator.h for
// what one update does). Registers the asset loaders of animation data: AnimationClip
// (content/anim/<name>.clip.json) and AnimatorController
// (content/anim/<name>.controller.json); both may also be written inline in scene data.
#pragma once

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/assets.h"
#include "platform/data/reflect.h"

namespace hb {

class Animator;
class AssetStore;
class World;

class AnimationSystem {
public:
    AnimationSystem(World& world, AssetStore& assets);

    void add(Animator& animator);
    // One animation update of every animator (called by the world once per frame).
    void tick();
    int animatorCount() const;

private:
    World& world_;
    std::vector<Handle<Animator>> animators_;
};

// Registers the Animator component and the enumerations of animation and tweens.
void registerAnimTypes(Registry& registry);

}  // namespace hb
