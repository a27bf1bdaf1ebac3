/*
 * Collects the faults of a build and runs its postponed work. Each deferred fix-up carries the
 * place where it was registered, and runDeferred restores that place so that late errors name the
 * right field.
 */
#include "platform/data/load_context.h"

#include <algorithm>

namespace hb {

void LoadContext::error(const std::string& message) {
    std::string where = file_;
    if (!objectPath_.empty()) where += ": " + objectPath_;
    if (!field_.empty()) where += ": " + field_;
    errors_.push_back(where + ": " + message);
    const std::string place = objectPath_ + '\n';
    // Also marks each enclosing part: a fault in "A.b[2].c" records "A", "A.b", "A.b[2]" and the
    // full field, so faultAt needs one lookup.
    for (std::size_t i = 0; i < field_.size(); ++i)
        if (field_[i] == '.' || field_[i] == '[') faultPlaces_.insert(place + field_.substr(0, i));
    faultPlaces_.insert(place + field_);
}

bool LoadContext::faultAt(const std::string& objectPath, const std::string& field) const {
    return faultPlaces_.count(objectPath + '\n' + field) != 0;
}

bool LoadContext::addId(const std::string& id, GameObject& object) { return ids_.emplace(id, &object).second; }

GameObject* LoadContext::objectById(const std::string& id) const {
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

void LoadContext::defer(std::function<void(LoadContext&)> fixup) { defer(std::move(fixup), 0); }

void LoadContext::defer(std::function<void(LoadContext&)> fixup, int pass) {
    deferred_.push_back({objectPath_, field_, std::move(fixup), pass});
}

void LoadContext::runDeferred() {
    // A pass 0 fix-up may defer work for either pass, a pass 1 fix-up only for pass 1.
    for (int pass = 0; pass < 2; ++pass) {
        // Index loop: a fix-up may defer more work.
        for (std::size_t i = 0; i < deferred_.size(); ++i) {
            if (deferred_[i].pass != pass) continue;
            objectPath_ = deferred_[i].objectPath;
            field_ = deferred_[i].field;
            // Moved out first, since a nested defer can reallocate deferred_ while the function
            // runs.
            auto fn = std::move(deferred_[i].fn);
            fn(*this);
        }
    }
    deferred_.clear();
    objectPath_.clear();
    field_.clear();
}

}  // namespace hb
