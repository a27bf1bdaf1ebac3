// Scenes — the build list and scene changes.
//
// The build list maps build indices to scene files and names. loadScene() by index or
// name takes effect at the end of the current frame: every object not marked to
// survive is destroyed, the new scene is built by the scene source (the data loader),
// and then each subscriber hears "scene loaded" (not for the first scene, which the app
// loads with loadFirst()). A load request made while another is pending replaces it.
// The new scene is built before the old one goes: a scene that fails to build leaves the
// old one running, and its faults are logged one a line (file, object, field).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"

namespace hb {

class World;
class Component;

struct SceneEntry {
    int index = -1;
    std::string file;  // relative to the content folder
    std::string name;
};

// Builds a scene's objects into the world, all or nothing. When the build succeeds,
// `replace` runs once the new objects exist and before any of them wakes (the old scene
// goes there; a source that does not call it has the old scene removed after it returns).
// Returns the faults, one a line; none when the scene was built.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual std::vector<std::string> buildScene(World& world, const SceneEntry& scene,
                                                const std::function<void()>& replace) = 0;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}

    void setBuildList(std::vector<SceneEntry> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    const SceneEntry* entry(int index) const;
    const SceneEntry* entry(std::string_view name) const;
    void setSource(SceneSource* source) { source_ = source; }

    // Requests a load at the end of this frame. Unknown scenes log an error.
    void loadScene(int index);
    void loadScene(std::string_view name);
    // Loads a scene at once, outside any frame (start-up). No "scene loaded" notification.
    bool loadFirst(int index);

    const std::string& activeSceneName() const { return active_.name; }
    int activeSceneIndex() const { return active_.index; }
    bool loadPending() const { return pending_ >= 0; }
    int loadCount() const { return loads_; }

    // "Scene loaded" for a component; dropped when the component is gone.
    void onSceneLoaded(Component& owner, std::function<void(const SceneEntry&)> callback);

    // Called by the world at the end of a frame.
    void performPendingLoad();

private:
    bool build(const SceneEntry& scene);
    World& world_;
    std::vector<SceneEntry> buildList_;
    SceneSource* source_ = nullptr;
    SceneEntry active_;
    int pending_ = -1;
    int loads_ = 0;
    struct Listener {
        Handle<Component> owner;
        std::function<void(const SceneEntry&)> callback;
    };
    std::vector<Listener> listeners_;
};

}  // namespace hb
