/*
 * Looks scenes up in the build list and swaps the running scene for another. loadScene only
 * records an index in pending_; performPendingLoad takes it up, calls build and then tells the
 * listeners. loadFirst goes straight to build, which changes active_ and the load count only once
 * the source reports no faults.
 */
#include "platform/core/scenes.h"

#include "platform/core/world.h"

namespace hb {

const SceneEntry* SceneManager::entry(int index) const {
    for (const auto& s : buildList_)
        if (s.index == index) return &s;
    return nullptr;
}

const SceneEntry* SceneManager::entry(std::string_view name) const {
    for (const auto& s : buildList_)
        if (s.name == name) return &s;
    return nullptr;
}

void SceneManager::loadScene(int index) {
    if (!entry(index)) {
        world_.log().error("scene load: no scene with build index " + std::to_string(index));
        return;
    }
    pending_ = index;
}

void SceneManager::loadScene(std::string_view name) {
    if (const SceneEntry* e = entry(name)) {
        pending_ = e->index;
        return;
    }
    world_.log().error("scene load: no scene named \"" + std::string(name) + "\" in the build list");
}

bool SceneManager::loadFirst(int index) {
    const SceneEntry* e = entry(index);
    if (!e) {
        world_.log().error("scene load: no scene with build index " + std::to_string(index));
        return false;
    }
    return build(*e);
}

bool SceneManager::build(const SceneEntry& scene) {
    if (!source_) {
        // Without a source the load still succeeds: the old scene's objects are unloaded and the
        // entry becomes active.
        world_.unloadSceneObjects();
    } else {
        // Taken before the build, because afterwards old and new roots would be in the world
        // together.
        const std::vector<Handle<GameObject>> old = world_.sceneRoots();
        bool replaced = false;
        const std::vector<std::string> faults = source_->buildScene(world_, scene, [&] {
            replaced = true;
            world_.unloadObjects(old);
        });
        if (!faults.empty()) {
            world_.log().error("scene \"" + scene.name + "\" not loaded (" + std::to_string(faults.size()) +
                               " fault(s))" + (active_.name.empty() ? "" : "; \"" + active_.name + "\" goes on"));
            for (const auto& f : faults) world_.log().error(f);
            return false;
        }
        if (!replaced) world_.unloadObjects(old);  // a source that woke its scene at once
    }
    active_ = scene;
    ++loads_;
    return true;
}

void SceneManager::onSceneLoaded(Component& owner, std::function<void(const SceneEntry&)> callback) {
    listeners_.push_back({Handle<Component>(&owner), std::move(callback)});
}

void SceneManager::performPendingLoad() {
    if (pending_ < 0) return;
    const SceneEntry* e = entry(pending_);
    // Cleared before the build, so that a request made during it or by a listener is kept for the
    // next call.
    pending_ = -1;
    if (!e) return;
    // A copy, since entry() points into buildList_, which setBuildList may replace during the
    // build or a callback.
    const SceneEntry scene = *e;
    if (!build(scene)) return;
    std::erase_if(listeners_, [](const Listener& l) { return !l.owner; });
    // Copy: a listener may subscribe another one.
    const auto listeners = listeners_;
    // An earlier callback may have destroyed this owner, so each one is checked again.
    for (const auto& l : listeners)
        if (l.owner) l.callback(scene);
}

}  // namespace hb
