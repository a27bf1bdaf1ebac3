// World — the scene objects of one run and the frame loop that drives them.
//
// step(realDelta) runs one frame, in this order:
//   1. the clock advances (time.h);              frame-start hooks (input edges)
//   2. start() of every component not yet started, in execution order then creation order
//   3. per physics step: fixedUpdate(), then the physics hooks (simulation, trigger events)
//   4. update();   5. due delayed calls, then due routines;   6. update hooks (tweens);
//   7. lateUpdate();   8. end of frame: deferred destroys, then a pending scene load,
//      then frame-end hooks (audio).
// Structural changes made during a frame are safe: new components join the frame lists
// at the next frame, destroyed ones are skipped at once and freed at the end of frame.
// Headless runs call step() with a fixed delta, so the same inputs give the same frames.
// Routines and delayed calls are kept by the world's Scheduler (scheduler.h), engine
// services by its Services (services.h); the world keeps the objects, their lifecycle and
// the frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scenes.h"
#include "platform/core/scheduler.h"
#include "platform/core/services.h"
#include "platform/core/time.h"

namespace hb {

// Where engine services hook in: the frame's phases, and SceneBuilt, after a scene or
// template has been built and its components woken (outside the frame's order).
enum class FramePhase { FrameStart, PhysicsStep, AfterUpdate, FrameEnd, SceneBuilt };

class World {
public:
    explicit World(Log& log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    SceneManager& scenes() { return scenes_; }
    Engine* engine() const { return engine_; }
    void setEngine(Engine* engine) { engine_ = engine; }

    // Objects. A new object is active and a root (or a child of `parent`).
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    // Deferred to the end of the frame.
    void destroy(GameObject& object);
    void destroy(Component& component);
    // At once: for self-removing singletons. Not for the object whose callback is running
    // unless it returns right after.
    void destroyNow(GameObject& object);
    // The object's root survives scene loads.
    void keepAcrossLoads(GameObject& object);

    // The top-level objects in hierarchy order. While a scene unloads or the frame's
    // destroys are carried out, roots already destroyed stay listed, marked destroying.
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Active objects only: by name, or by path "A/B/C" from a root.
    GameObject* find(std::string_view nameOrPath) const;
    // Any object (inactive too) by path from a root.
    GameObject* findByPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (GameObject* r : roots_)
            if (T* t = r->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* r : roots_)
            for (T* t : r->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
        return out;
    }
    std::size_t objectCount() const { return objects_.size(); }

    // While a batch is open (scene or template building), new components are not
    // awoken; closing the batch awakes and enables them in creation order, then runs the
    // SceneBuilt hooks.
    void beginBatch();
    void endBatch();

    // Layers: 32 named layers.
    int layerFromName(std::string_view name) const;  // -1 when undefined
    const std::string& layerName(int layer) const;
    void setLayerName(int layer, std::string name);

    // Execution order of component kinds by name (lower first; default 0). A change
    // applies from the next frame, also to components already running.
    void setExecutionOrder(std::string_view kindName, int order);
    int executionOrder(const ComponentKind& kind) const;

    // Engine services by type, for engine-layer components (game code uses Engine).
    template <class S>
    S* service() const {
        return services_.get<S>();
    }
    template <class S>
    void setService(S* s) {
        services_.set(s);
    }
    Services& services() { return services_; }

    // Engine services hook into the frame here. A service with nothing to do should say
    // so inside its hook (`if (!pending_.empty()) deliver();`): an idle frame then costs
    // it one test, not a call into code that has left the instruction cache.
    void addHook(FramePhase phase, std::function<void()> hook);

    // The objects whose transforms changed since they were last taken, each once; taking
    // clears their marks (Transform::changed). Their children moved with them.
    void takeChangedTransforms(std::vector<Handle<GameObject>>& out);

    // Frames
    void step(float realDelta);
    void runFrames(int frames, float frameDelta = 1.0f / 60);
    void runSeconds(double seconds, float frameDelta = 1.0f / 60);  // real seconds
    bool inFrame() const { return inFrame_; }

    // Components attached to this world's objects (destroyed ones no longer) whose kind
    // hears collisions begin (overrides onCollisionEnter), enabled or not.
    int collisionListeners() const { return collisionListeners_; }

    // Routines and delayed calls (normally reached through Component).
    RoutineId startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineId id);
    void stopRoutines(const Component& owner);
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    void invoke(Component& owner, std::string_view operation, float delay, float rate);
    void cancelInvoke(const Component& owner, std::string_view operation = {});
    bool isInvoking(const Component& owner, std::string_view operation) const;
    Scheduler& scheduler() { return scheduler_; }

    // Destroys every object (engine shut-down).
    void clear();
    // Called by the scene manager: destroys all non-persistent objects now.
    void unloadSceneObjects();
    // The roots that a scene load would destroy (not kept across loads), and destroying
    // such a list now (what is gone already is skipped).
    std::vector<Handle<GameObject>> sceneRoots() const;
    void unloadObjects(const std::vector<Handle<GameObject>>& roots);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    struct FrameEntry {
        SlotId id;
        Component* component;
        int order;
        std::uint64_t sequence;
    };

    void componentAttached(Component& c);
    void objectAttached(GameObject& o);
    void awakeAndEnable(Component& c);
    void setEnabledState(Component& c, bool nowActive);
    void hierarchyActiveChanged(GameObject& o);
    void applyActive(GameObject& o, bool parentActive);
    void stopObjectWork(GameObject& o);
    void destroyTree(GameObject& o, bool detach);
    void unlistRoot(GameObject& o);
    void freeObjects(const std::vector<GameObject*>& doomed);
    template <class F>
    void destroyInBatch(F&& destroyAll);
    // While set (a scene unload), destroyed objects are torn down and their handles
    // released at once, but their memory is kept here until the unload ends, so the
    // roots list is compacted once instead of once per root.
    std::vector<GameObject*>* doomed_ = nullptr;
    void destroyComponentNow(Component& c);
    void rootChanged(GameObject& o);
    void transformChanged(Transform& t);
    void runStarts();
    void runList(std::vector<FrameEntry>& list, void (Component::*fn)(), const char* name);
    template <class Fn>
    void guarded(Component& c, const char* callback, Fn&& fn);
    void endOfFrame();
    void compactLists();
    void resortLists();
    void insertEntry(std::vector<FrameEntry>& list, const FrameEntry& e);

    Log& log_;
    Time time_;
    SceneManager scenes_;
    Engine* engine_ = nullptr;
    int collisionListeners_ = 0;  // before the objects: their components count down as they go
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unordered_map<const GameObject*, std::size_t> objectIndex_;
    std::vector<GameObject*> roots_;
    std::vector<FrameEntry> updateList_, fixedList_, lateList_;
    std::vector<FrameEntry> joining_;  // components that join the frame lists next frame
    std::vector<Handle<Component>> toStart_;
    std::vector<Handle<Component>> batch_;
    int batchDepth_ = 0;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> destroyComponentQueue_;
    std::vector<Handle<GameObject>> changedTransforms_;
    Scheduler scheduler_;
    std::array<std::vector<std::function<void()>>, 5> hooks_;
    std::array<std::string, 32> layers_;
    std::unordered_map<std::string, int> executionOrder_;
    Services services_;
    std::uint64_t nextSequence_ = 1;
    bool listsDirty_ = false;
    bool orderChanged_ = false;
    bool inFrame_ = false;
    bool clearing_ = false;
};

}  // namespace hb
