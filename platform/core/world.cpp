/*
 * Owns the game objects and drives their components through awake, enable, start, the per-frame
 * updates and destruction. step() runs one frame in a fixed order: new components join the sorted
 * frame lists, pending starts run, then fixed updates, updates, scheduled work, late updates and
 * the queued destroys. Callbacks may create, disable or destroy nearly anything, so handles and
 * slot ids are checked before a stored pointer is used again. Destruction first runs the callbacks
 * over a whole tree, then releases its ids, and only then frees the memory. Inside a batch that
 * freeing waits for the batch's end.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace hb {

namespace {
// The position in this array is the layer number. The constructor's loop bound has to match its
// length.
const char* const kBuiltInLayers[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
const std::string kNoName;
}  // namespace

World::World(Log& log) : log_(log), scenes_(*this), scheduler_(*this, log_, time_) {
    time_.setLog(&log_);
    for (int i = 0; i < 6; ++i) layers_[std::size_t(i)] = kBuiltInLayers[i];
}

// Clearing in the destructor's body lets onDisable and onDestroy run while members such as
// scheduler_ still exist.
World::~World() { clear(); }

// ---------------------------------------------------------------- objects

GameObject& World::createObject(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    // Taken before the push, so it equals the slot the object is about to occupy. freeObjects()
    // relies on this index to remove an object without a search.
    objectIndex_[&o] = objects_.size();
    objects_.push_back(std::move(owned));
    // Every object starts as an active root, and a parent is applied afterwards through the
    // ordinary setParent(). Passing false keeps the fresh local values, so the object sits at the
    // parent's origin.
    roots_.push_back(&o);
    o.listedAsRoot_ = true;
    o.activeInHierarchy_ = true;
    if (parent) o.transform_.setParent(&parent->transform_, false);
    return o;
}

void World::transformChanged(Transform& t) {
    // A handle does not keep the object alive; it reads as null once the object's id is released.
    // With 100 live objects, dead entries are swept when the list grows past 1224.
    changedTransforms_.push_back(Handle<GameObject>(&t.gameObject()));
    // A world without a taker keeps at most its live objects here.
    if (changedTransforms_.size() > 2 * objects_.size() + 1024)
        std::erase_if(changedTransforms_, [](const Handle<GameObject>& h) { return !h; });
}

void World::takeChangedTransforms(std::vector<Handle<GameObject>>& out) {
    out.clear();
    // The swap hands over the list and keeps the caller's old buffer for the next changes. Entries
    // whose object has died since stay in the output, so the taker must test each handle.
    out.swap(changedTransforms_);
    for (const Handle<GameObject>& h : out)
        if (GameObject* o = h.get()) o->transform_.changed_ = false;
}

// Brings roots_ into line with the object's present parent. listedAsRoot_ answers whether it is in
// the list without a search and prevents a second entry.
void World::rootChanged(GameObject& o) {
    const bool isRoot = o.transform_.parent() == nullptr;
    if (isRoot && !o.listedAsRoot_) {
        roots_.push_back(&o);
        o.listedAsRoot_ = true;
    } else if (!isRoot && o.listedAsRoot_) {
        unlistRoot(o);
    }
}

// Roots leave mostly from the back (a fresh object given a parent, clear()), so the
// search runs from there.
void World::unlistRoot(GameObject& o) {
    auto it = std::find(roots_.rbegin(), roots_.rend(), &o);
    // A reverse iterator's base() points one element further on, so it is advanced first to make
    // the erase hit the match itself.
    if (it != roots_.rend()) roots_.erase(std::next(it).base());
    o.listedAsRoot_ = false;
}

// The mark goes on the topmost ancestor, because the unload functions test persistent_ on roots
// only. Keeping a child therefore keeps its whole tree.
void World::keepAcrossLoads(GameObject& object) { object.transform_.root().gameObject().persistent_ = true; }

void World::destroy(GameObject& object) {
    if (object.destroying_) return;
    // Only queued here; endOfFrame() does the work. Queuing an object twice does no harm, since
    // the second handle is null by the time it is read.
    destroyQueue_.push_back(Handle<GameObject>(&object));
}

void World::destroy(Component& component) {
    if (component.destroying_) return;
    destroyComponentQueue_.push_back(Handle<Component>(&component));
}

void World::destroyNow(GameObject& object) {
    if (object.destroying_) return;
    destroyTree(object, true);
}

// Takes down top and everything below it: collect the tree, run callbacks, unlink, release ids,
// free. With detach, top is also removed from its parent's child list.
void World::destroyTree(GameObject& top, bool detach) {
    std::vector<GameObject*> tree;
    // Children that an outer destroy is already taking down (a callback of theirs
    // destroyed this parent): they must not keep a pointer to the freed parent.
    std::vector<GameObject*> orphans;
    // Walks parents before children with an explicit stack. Children are pushed in reverse so that
    // they are popped in sibling order.
    std::vector<GameObject*> pending{&top};
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        if (o->destroying_) {
            if (o != &top) orphans.push_back(o);
            continue;
        }
        // Set while collecting, before any callback runs, so that a destroy of the same object
        // from a callback returns at once.
        o->destroying_ = true;
        tree.push_back(o);
        const auto& ch = o->transform_.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) pending.push_back(&(*it)->gameObject());
    }
    // Callbacks first, over the whole tree, while everything still exists.
    for (GameObject* o : tree) {
        stopObjectWork(*o);
        // Indexing with a fresh size check on each turn tolerates a callback that adds components
        // and makes the vector reallocate.
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enabledCalled_) {
                // Cleared before the call, so a callback that leads back here cannot get a second
                // onDisable for the same onEnable.
                c.enabledCalled_ = false;
                c.onDisable();
            }
        }
    }
    // Runs only after the whole tree has had its onDisable calls. Components that were never
    // awoken get no onDestroy.
    for (GameObject* o : tree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroying_ = true;
            if (c.awoken_) c.onDestroy();
        }
    for (GameObject* o : tree) stopObjectWork(*o);  // what the callbacks may have started

    if (detach || top.transform_.parent() == nullptr) {
        if (Transform* p = top.transform_.parent()) {
            auto& s = p->children_;
            s.erase(std::remove(s.begin(), s.end(), &top.transform_), s.end());
            top.transform_.parent_ = nullptr;
        } else if (doomed_) {
            // Clearing the flag is enough here, since destroyInBatch() sweeps unflagged entries
            // out of roots_ in one pass instead of one search per root.
            top.listedAsRoot_ = false;  // the unload compacts the list once at its end
        } else {
            unlistRoot(top);
        }
    }
    for (GameObject* o : orphans) {
        Transform* p = o->transform_.parent_;
        // The parent is checked again because a callback may have moved the orphan under a parent
        // that lives on; that link must stay.
        if (p && p->owner_->destroying_) o->transform_.parent_ = nullptr;
    }
    // Releasing ids makes handles and slot lookups return null before the memory goes. The frame
    // lists hold raw component pointers and depend on that lookup. Reverse order handles children
    // before their parents.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) slots::release(c->id());
        slots::release(o->id());
    }
    listsDirty_ = true;
    if (doomed_)
        doomed_->insert(doomed_->end(), tree.rbegin(), tree.rend());
    else
        freeObjects({tree.rbegin(), tree.rend()});
}

// Removes each object by swapping it with the last one, so the order of objects_ is not kept.
// Freeing B from A, B, C, D leaves A, D, C, and D's index must become 1.
void World::freeObjects(const std::vector<GameObject*>& doomed) {
    for (GameObject* o : doomed) {
        const std::size_t index = objectIndex_.at(o);
        objectIndex_.erase(o);
        if (index + 1 != objects_.size()) {
            std::swap(objects_[index], objects_.back());
            objectIndex_[objects_[index].get()] = index;
        }
        objects_.pop_back();
    }
}

// Follows the same order as destroyTree() for a single component: callbacks, scheduled work, id,
// memory. The final erase frees c, so nothing may use it afterwards.
void World::destroyComponentNow(Component& c) {
    if (c.destroying_) return;
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
    c.destroying_ = true;
    if (c.awoken_) c.onDestroy();
    scheduler_.stopOwner(c.id());
    slots::release(c.id());
    listsDirty_ = true;
    auto& list = c.object_->components_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; }), list.end());
}

template <class F>
void World::destroyInBatch(F&& destroyAll) {
    if (doomed_) {  // already inside a batch: it frees at its own end
        destroyAll();
        return;
    }
    std::vector<GameObject*> doomed;
    doomed_ = &doomed;
    destroyAll();
    doomed_ = nullptr;
    // Done before freeing, because the test reads listedAsRoot_ through pointers to the doomed
    // objects.
    std::erase_if(roots_, [](const GameObject* r) { return !r->listedAsRoot_; });
    freeObjects(doomed);
}

void World::unloadSceneObjects() {
    destroyInBatch([this] {
        const std::vector<GameObject*> roots = roots_;  // callbacks may add roots; none is freed before the end
        // An earlier root's callbacks may already have destroyed a later one. Its memory is still
        // valid inside the batch, so its flags can be read to skip it.
        for (GameObject* r : roots)
            if (!r->persistent_ && !r->destroying_) destroyTree(*r, true);
    });
}

std::vector<Handle<GameObject>> World::sceneRoots() const {
    std::vector<Handle<GameObject>> out;
    for (GameObject* r : roots_)
        if (!r->persistent_ && !r->destroying_) out.push_back(r);
    return out;
}

void World::unloadObjects(const std::vector<Handle<GameObject>>& roots) {
    // There is no batch here, so one tree may be freed before the next root is reached. Handles
    // turn such a root into null, and roots made persistent in the meantime are spared.
    for (const auto& h : roots)
        if (GameObject* r = h.get(); r && !r->persistent_ && !r->destroying_) destroyTree(*r, true);
}

void World::clear() {
    // Each pass takes the last root off roots_, so the loop also catches roots that callbacks
    // create. It needs to run outside a batch, where the list would not shrink until the end.
    // Persistent objects go too.
    clearing_ = true;
    while (!roots_.empty()) destroyTree(*roots_.back(), true);
    scheduler_.clear();
    updateList_.clear();
    fixedList_.clear();
    lateList_.clear();
    joining_.clear();
    clearing_ = false;
}

// A name containing '/' is treated as a path from a root. A plain name is searched depth first in
// root and sibling order, and an inactive object hides its whole subtree.
GameObject* World::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    std::vector<GameObject*> pending(roots_.rbegin(), roots_.rend());
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        if (!o->activeInHierarchy_ || o->destroying_) continue;
        if (o->name_ == nameOrPath) return o;
        const auto& ch = o->transform_.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) pending.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

// Finds inactive objects as well; find() filters them out. "/A/B/C" looks for root "A" and then
// "B/C" below it. If several roots are called "A", the next is tried when the rest of the path
// fails.
GameObject* World::findByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name_ != rootName || r->destroying_) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform_.find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

// Returns the first match in the order of objects_, which removals reshuffle, so with several
// tagged objects it need not be the oldest.
GameObject* World::findWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroying_) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->tag_ == tag && o->activeInHierarchy_ && !o->destroying_) out.push_back(o.get());
    return out;
}

// ---------------------------------------------------------------- lifecycle

void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
    // Batches nest: after two beginBatch() calls the first endBatch() only lowers the depth to 1,
    // and the second wakes the components. A call without a matching begin is ignored.
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    // The list is moved out first. The depth is 0 by now, so components attached during these
    // awake calls wake at once instead of being queued.
    auto batch = std::move(batch_);
    batch_.clear();
    // Components on inactive objects are passed over; applyActive() wakes them when their object
    // becomes active.
    for (auto& h : batch)
        if (Component* c = h.get())
            if (c->object_->activeInHierarchy_) awakeAndEnable(*c);
    if (!batch.empty())
        for (auto& h : hooks_[std::size_t(FramePhase::SceneBuilt)]) h();
}

void World::componentAttached(Component& c) {
    const ComponentKind& k = *c.kind_;
    if (k.hasCollisionEnter) ++collisionListeners_;
    // Components wait in joining_ until the next step() reaches its joining stage, so the frame
    // lists do not grow while runList() goes through them.
    if (k.hasUpdate || k.hasFixedUpdate || k.hasLateUpdate)
        joining_.push_back({c.id(), &c, executionOrder(k), c.sequence_});
    if (batchDepth_ > 0) {
        batch_.push_back(Handle<Component>(&c));
        return;
    }
    if (c.object_->activeInHierarchy_) awakeAndEnable(c);
}

void World::awakeAndEnable(Component& c) {
    const Handle<Component> h(&c);
    if (!c.awoken_) {
        // Set before the call, so activating the object from within awake() does not wake the
        // component twice.
        c.awoken_ = true;
        c.awake();
        if (!h) return;  // the component removed itself
    }
    // Tested after awake(), which may have disabled the component, deactivated its object or
    // already led to onEnable.
    if (c.enabled_ && !c.enabledCalled_ && !c.destroying_ && c.object_->activeInHierarchy_) {
        c.enabledCalled_ = true;
        c.onEnable();
        if (h && !c.started_) toStart_.push_back(h);
    }
}

// Applies a change of the component's own switch. One that has not been awoken is left to
// awakeAndEnable(), and deactivation of the object is handled by applyActive().
void World::setEnabledState(Component& c, bool objectActive) {
    if (!c.awoken_ || c.destroying_) return;
    if (c.enabled_ && objectActive && !c.enabledCalled_) {
        const Handle<Component> h(&c);
        c.enabledCalled_ = true;
        c.onEnable();
        if (h && !c.started_) toStart_.push_back(h);  // onEnable may have destroyed it
    } else if (!c.enabled_ && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void World::hierarchyActiveChanged(GameObject& o) {
    const GameObject* parent = o.parentObject();
    applyActive(o, parent ? parent->activeInHierarchy_ : true);
}

void World::applyActive(GameObject& o, bool parentActive) {
    const bool now = o.activeSelf_ && parentActive;
    // An unchanged effective state ends the descent. When a parent is activated, a child switched
    // off by itself stays inactive, and nothing below it is visited.
    if (now == o.activeInHierarchy_ || o.destroying_) return;
    o.activeInHierarchy_ = now;
    const Handle<GameObject> self(&o);
    // A callback may flip the object again (setActive inside onEnable/onDisable): the
    // nested call has then done the work for the new state, and this one stops.
    if (now) {
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (batchDepth_ > 0 && !c.awoken_) continue;  // the batch will wake it
            awakeAndEnable(c);
            if (!self || o.activeInHierarchy_ != now) return;
        }
    } else {
        stopObjectWork(o);
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.onDisable();
                if (!self || o.activeInHierarchy_ != now) return;
            }
        }
    }
    // Callbacks may destroy or move children: when the list changed, start over (children
    // already done return at once), and never touch a child pointer after its callbacks.
    const auto& children = o.transform_.children();
    for (std::size_t i = 0; i < children.size(); ++i) {
        Transform* t = children[i];
        applyActive(t->gameObject(), now);
        if (!self || o.activeInHierarchy_ != now) return;
        // The index wraps to 0 on the loop's increment, which restarts the scan from the first
        // child.
        if (i >= children.size() || children[i] != t) i = std::size_t(-1);
    }
}

void World::stopObjectWork(GameObject& o) { scheduler_.stopObject(o.id()); }

// ---------------------------------------------------------------- layers and order

int World::layerFromName(std::string_view name) const {
    // An empty name gives -1, as does a name no layer carries. If two layers share a name, the
    // lower number wins.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (layers_[std::size_t(i)] == name) return i;
    return -1;
}

const std::string& World::layerName(int layer) const {
    return layer >= 0 && layer < 32 ? layers_[std::size_t(layer)] : kNoName;
}

void World::setLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layers_[std::size_t(layer)] = std::move(name);
}

void World::setExecutionOrder(std::string_view kindName, int order) {
    // Stored by kind name, so it covers existing and future components of that kind. Lower numbers
    // run first, and kinds without an entry count as 0.
    executionOrder_[std::string(kindName)] = order;
    orderChanged_ = true;  // the frame lists are re-sorted at the next frame
}

int World::executionOrder(const ComponentKind& kind) const {
    auto it = executionOrder_.find(kind.name);
    return it == executionOrder_.end() ? 0 : it->second;
}

void World::addHook(FramePhase phase, std::function<void()> hook) {
    hooks_[std::size_t(phase)].push_back(std::move(hook));
}

// ---------------------------------------------------------------- frame

void World::insertEntry(std::vector<FrameEntry>& list, const FrameEntry& e) {
    // Keeps the list sorted by order, then by sequence. Inserting (0, 4) into (-10, 5), (0, 2),
    // (0, 7) places it between the last two.
    auto at = std::upper_bound(list.begin(), list.end(), e, [](const FrameEntry& a, const FrameEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    list.insert(at, e);
}

void World::step(float realDelta) {
    inFrame_ = true;
    const Time::Advance adv = time_.advance(realDelta);
    // These hooks run before the joining stage, so components they attach still enter this frame's
    // lists.
    for (auto& h : hooks_[std::size_t(FramePhase::FrameStart)]) h();

    if (!joining_.empty()) {
        for (FrameEntry& e : joining_) {
            // The id is checked before e.component is touched, since the component may have been
            // destroyed after it was attached.
            if (!slots::lookup(e.id)) continue;
            // Read again because the order may have been set between attaching and joining.
            e.order = executionOrder(*e.component->kind_);
            const ComponentKind& k = *e.component->kind_;
            if (k.hasUpdate) insertEntry(updateList_, e);
            if (k.hasFixedUpdate) insertEntry(fixedList_, e);
            if (k.hasLateUpdate) insertEntry(lateList_, e);
        }
        joining_.clear();
    }
    if (orderChanged_) resortLists();
    // Starts come before every update of the frame, because runList() skips components that have
    // not started. One enabled later in the frame starts in the next.
    runStarts();
    // The time step decides how many fixed steps this frame gets; with 0, neither fixedUpdate nor
    // the physics hooks run.
    for (int s = 0; s < adv.physicsSteps; ++s) {
        time_.beginFixedStep();
        runList(fixedList_, &Component::fixedUpdate, "fixedUpdate");
        for (auto& h : hooks_[std::size_t(FramePhase::PhysicsStep)]) h();
        time_.endFixedStep();
    }
    runList(updateList_, &Component::update, "update");
    if (!scheduler_.empty()) {
        scheduler_.runDelayedCalls();
        scheduler_.runRoutines();
    }
    for (auto& h : hooks_[std::size_t(FramePhase::AfterUpdate)]) h();
    runList(lateList_, &Component::lateUpdate, "lateUpdate");
    endOfFrame();
    for (auto& h : hooks_[std::size_t(FramePhase::FrameEnd)]) h();
    inFrame_ = false;
}

void World::resortLists() {
    orderChanged_ = false;
    auto before = [](const FrameEntry& a, const FrameEntry& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    };
    for (auto* list : {&updateList_, &fixedList_, &lateList_}) {
        // Dead entries must go first, as the next line reads the order through the component
        // pointer.
        std::erase_if(*list, [](const FrameEntry& e) { return slots::lookup(e.id) == nullptr; });
        for (FrameEntry& e : *list) e.order = executionOrder(*e.component->kind_);
        std::sort(list->begin(), list->end(), before);
    }
}

void World::runFrames(int frames, float frameDelta) {
    for (int i = 0; i < frames; ++i) step(frameDelta);
}

void World::runSeconds(double seconds, float frameDelta) {
    // The small margin keeps a rounding error from adding a frame: a clock at 0.9999999999999
    // counts as having reached 1 second.
    const double end = time_.realtimeSinceStartup() + seconds - 1e-9;
    while (time_.realtimeSinceStartup() < end) step(frameDelta);
}

void World::runStarts() {
    if (toStart_.empty()) return;
    struct Ready {
        int order;
        std::uint64_t sequence;
        Handle<Component> handle;
    };
    std::vector<Ready> ready;
    ready.reserve(toStart_.size());
    // Components disabled before their start are dropped here. Enabling them again puts them back
    // into toStart_.
    for (auto& h : toStart_)
        if (Component* c = h.get())
            if (!c->started_ && c->isActiveAndEnabled()) ready.push_back({executionOrder(*c->kind_), c->sequence_, h});
    // Emptied before any start() runs, so components enabled by those calls wait for the next
    // frame.
    toStart_.clear();
    // A component enabled twice before its start is listed twice: same order and
    // sequence, so the copies sit side by side after sorting.
    std::sort(ready.begin(), ready.end(), [](const Ready& a, const Ready& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    ready.erase(
        std::unique(ready.begin(), ready.end(), [](const Ready& a, const Ready& b) { return a.handle == b.handle; }),
        ready.end());
    for (auto& r : ready) {
        Component* c = r.handle.get();
        // Checked again because an earlier start() in this loop may have destroyed or disabled
        // this one.
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so a start() that throws is not repeated, and the component goes on
        // to receive updates.
        c->started_ = true;
        guarded(*c, "start", [c] { c->start(); });
    }
}

template <class Fn>
void World::guarded(Component& c, const char* callback, Fn&& fn) {
    // No exception leaves a frame: the callback is abandoned and the fault logged.
    try {
        fn();
    } catch (const std::exception& e) {
        log_.error(c.kind_->name + "." + callback + " on \"" + c.object_->name() + "\" threw: " + e.what());
    } catch (...) {
        log_.error(c.kind_->name + "." + callback + " on \"" + c.object_->name() + "\" threw");
    }
}

void World::runList(std::vector<FrameEntry>& list, void (Component::*fn)(), const char* name) {
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        const FrameEntry& e = list[i];
        // Destroyed components keep their entry until compactLists(), which leaves positions
        // stable during the loop. The lookup must precede any use of e.component.
        if (slots::lookup(e.id) == nullptr) continue;
        Component* c = e.component;
        if (!c->started_ || !c->enabled_ || !c->object_->activeInHierarchy_ || c->destroying_) continue;
        guarded(*c, name, [c, fn] { (c->*fn)(); });
    }
}

void World::endOfFrame() {
    if (!destroyComponentQueue_.empty()) {
        // Moving the queue out lets callbacks queue further components, which wait for the next
        // frame's end. Objects they queue are still destroyed below in this frame.
        auto queue = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& h : queue)
            if (Component* c = h.get()) destroyComponentNow(*c);
    }
    if (!destroyQueue_.empty()) {
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        // One batch for the whole queue keeps every object's memory valid until all callbacks have
        // run.
        destroyInBatch([&] {
            for (auto& h : queue)
                if (GameObject* o = h.get()) destroyNow(*o);
        });
    }
    // Comes after the queued destroys and before compaction, so entries of objects unloaded here
    // are swept in the same frame.
    scenes_.performPendingLoad();
    compactLists();
}

void World::compactLists() {
    if (!scheduler_.empty()) scheduler_.compact();
    if (!listsDirty_) return;
    listsDirty_ = false;
    auto dead = [](const FrameEntry& e) { return slots::lookup(e.id) == nullptr; };
    // Erasing keeps the remaining entries in order, so no new sort is needed.
    std::erase_if(updateList_, dead);
    std::erase_if(fixedList_, dead);
    std::erase_if(lateList_, dead);
}

// ---------------------------------------------------------------- routines and delayed calls

RoutineId World::startRoutine(Component& owner, Routine routine) {
    // Only the object's active state counts, not whether the component is enabled. A refused
    // routine yields an empty id.
    if (!owner.object_->activeInHierarchy_ || owner.destroying_) {
        log_.warning("routine not started: \"" + owner.object_->name() + "\" is inactive");
        return {};
    }
    return scheduler_.start(owner, owner.object_->id(), std::move(routine));
}

void World::stopRoutine(RoutineId id) { scheduler_.stop(id); }

void World::stopRoutines(const Component& owner) { scheduler_.stopOwner(owner.id()); }

void World::invoke(Component& owner, std::string_view operation, float delay, float rate) {
    // The operation name is checked now, so a wrong name is logged at the call instead of when the
    // delay ends.
    if (!owner.kind_->findOperation(operation)) {
        log_.error("delayed call: " + owner.kind_->name + " has no operation \"" + std::string(operation) + "\"");
        return;
    }
    if (!owner.object_->activeInHierarchy_) return;
    // The due moment is in game time: at time 10, a delay of 1.5 gives 11.5. A negative delay
    // counts as 0.
    scheduler_.invoke(owner, owner.object_->id(), operation, time_.time() + std::max(0.0f, delay), rate);
}

void World::cancelInvoke(const Component& owner, std::string_view operation) {
    scheduler_.cancelInvoke(owner.id(), operation);
}

bool World::isInvoking(const Component& owner, std::string_view operation) const {
    return scheduler_.isInvoking(owner.id(), operation);
}

}  // namespace hb
