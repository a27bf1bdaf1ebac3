/*
 * Keeps a list of handles to animators and drives them from a world hook that runs after the
 * update phase. An animator joins through add, and tick passes the live, enabled ones a time step
 * from the clock they ask for. The handles do not own, so an animator may die at any moment and is
 * swept out at the end of a later tick. The constructor also gives the asset store its loaders for
 * clips, glTF animation sets and controllers.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/anim/clip.h"
#include "platform/anim/controller.h"
#include "platform/anim/ease.h"
#include "platform/anim/tweens.h"
#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"

namespace hb {

// The loaders capture the store and the world as plain pointers and the hook captures this object,
// so all three must stay in place for as long as a load or a frame can run.
AnimationSystem::AnimationSystem(World& world, AssetStore& assets) : world_(world) {
    AssetStore* store = &assets;
    World* w = &world;
    assets.setLoader<AnimationClip>([store](const std::string& name, std::string& error) {
        auto clip = loadClip(store->contentDir(), name, error, store);
        // Animator::play finds clips by this name. A failed load gives null and skips the line.
        if (clip) clip->name = name;  // the file names the asset
        return clip;
    });
    assets.setLoader<GltfAnimationSet>([store](const std::string& name, std::string& error) {
        return loadGltfAnimationSet(store->contentDir(), name, error);
    });
    assets.setLoader<AnimatorController>([store, w](const std::string& name, std::string& error) {
        return loadController(store->contentDir(), name, ControllerReadEnv{store, w}, error);
    });
    world_.addHook(FramePhase::AfterUpdate, [this] {
        if (!animators_.empty()) tick();
    });
}

// The search keeps a second add from listing an animator twice, which would advance it twice per
// frame.
void AnimationSystem::add(Animator& animator) {
    const Handle<Animator> h(&animator);
    if (std::find(animators_.begin(), animators_.end(), h) == animators_.end()) animators_.push_back(h);
}

void AnimationSystem::tick() {
    const float dt = world_.time().deltaTime();
    const float realDt = world_.time().unscaledDeltaTime();
    bool dead = false;
    // Animators made during this pass start at the next frame (index bound).
    const std::size_t n = animators_.size();
    // Uses an index, not iterators, because evaluate can run game code that adds animators and
    // makes the vector grow.
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i].get();
        if (!a) {
            // Erasing here would shift the handles still to be visited, so dead ones are only
            // noted.
            dead = true;
            continue;
        }
        if (!a->isActiveAndEnabled()) continue;
        a->evaluate(a->updateMode == AnimatorUpdateMode::UnscaledTime ? realDt : dt);
    }
    if (dead) std::erase_if(animators_, [](const Handle<Animator>& h) { return !h.alive(); });
}

// Asks every handle, since dead ones stay in the list until a tick removes them.
int AnimationSystem::animatorCount() const {
    int n = 0;
    for (const auto& h : animators_)
        if (h.alive()) ++n;
    return n;
}

void registerAnimTypes(Registry& r) {
    // Animator uses these values as indices into its array of goals.
    r.enumeration<AvatarIKGoal>("AvatarIKGoal", {{"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3}});
    r.enumeration<AnimatorUpdateMode>("AnimatorUpdateMode",
                                      {{"Normal", 0}, {"AnimatePhysics", 1}, {"UnscaledTime", 2}});
    r.enumeration<RotateMode>("RotateMode",
                              {{"Fast", 0}, {"FastBeyond360", 1}, {"WorldAxisAdd", 2}, {"LocalAxisAdd", 3}});
    r.enumeration<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}, {"Incremental", 2}});
    r.enumeration<Ease>(
        "Ease",
        {{"Unset", 0},         {"Linear", 1},         {"InSine", 2},          {"OutSine", 3},     {"InOutSine", 4},
         {"InQuad", 5},        {"OutQuad", 6},        {"InOutQuad", 7},       {"InCubic", 8},     {"OutCubic", 9},
         {"InOutCubic", 10},   {"InQuart", 11},       {"OutQuart", 12},       {"InOutQuart", 13}, {"InQuint", 14},
         {"OutQuint", 15},     {"InOutQuint", 16},    {"InExpo", 17},         {"OutExpo", 18},    {"InOutExpo", 19},
         {"InCirc", 20},       {"OutCirc", 21},       {"InOutCirc", 22},      {"InElastic", 23},  {"OutElastic", 24},
         {"InOutElastic", 25}, {"InBack", 26},        {"OutBack", 27},        {"InOutBack", 28},  {"InBounce", 29},
         {"OutBounce", 30},    {"InOutBounce", 31},   {"Flash", 32},          {"InFlash", 33},    {"OutFlash", 34},
         {"InOutFlash", 35},   {"INTERNAL_Zero", 36}, {"INTERNAL_Custom", 37}});
    r.record<AnimatorIKChain>("AnimatorIKChain");
    r.component<Animator>("Animator");
}

}  // namespace hb
