// LoadContext — what a scene or template build knows while it reads data.
//
// Collects one error per fault, each naming the file, the object path and the field.
// References to objects by id are resolved after every object of the build exists
// (deferred fix-ups), and checks that need the whole build run last.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hb {

class AssetStore;
class GameObject;
class Log;
class TemplateLibrary;
class World;

class LoadContext {
public:
    LoadContext(World& world, std::string file, AssetStore* assets, TemplateLibrary* templates)
        : world_(world), file_(std::move(file)), assets_(assets), templates_(templates) {}

    World& world() { return world_; }
    AssetStore* assets() { return assets_; }
    TemplateLibrary* templates() { return templates_; }
    const std::string& file() const { return file_; }

    // Where reading is now: the object path and the "Component.field" being read.
    void setObjectPath(std::string path) { objectPath_ = std::move(path); }
    const std::string& objectPath() const { return objectPath_; }
    void setField(std::string field) { field_ = std::move(field); }
    const std::string& field() const { return field_; }

    // Records a fault at the current place.
    void error(const std::string& message);
    const std::vector<std::string>& errors() const { return errors_; }
    bool ok() const { return errors_.empty(); }
    // True when a fault was recorded at `objectPath` in `field` or a part of it
    // ("AudioSource.outputAudioMixerGroup" also covers ".audioMixer"). Constant time,
    // so that checks asking it keep the build linear in its faults.
    bool faultAt(const std::string& objectPath, const std::string& field) const;

    // References that name no object of this build may name a kept object (one that
    // survives scene loads) only: a scene replacing another does not see the old one.
    void setKeptOnly(bool keptOnly) { keptOnly_ = keptOnly; }
    bool keptOnly() const { return keptOnly_; }

    // Object ids of this build.
    bool addId(const std::string& id, GameObject& object);  // false when taken
    GameObject* objectById(const std::string& id) const;

    // Runs after all objects exist; the place of the fault is remembered.
    void defer(std::function<void(LoadContext&)> fixup);
    void defer(std::function<void(LoadContext&)> fixup, int pass);  // pass 1 runs after pass 0
    void runDeferred();

private:
    struct Deferred {
        std::string objectPath, field;
        std::function<void(LoadContext&)> fn;
        int pass;
    };
    World& world_;
    std::string file_;
    AssetStore* assets_;
    TemplateLibrary* templates_;
    std::string objectPath_, field_;
    std::vector<std::string> errors_;
    std::unordered_set<std::string> faultPlaces_;  // object path, '\n', field or a leading part of it
    std::unordered_map<std::string, GameObject*> ids_;
    std::vector<Deferred> deferred_;
    bool keptOnly_ = false;
};

}  // namespace hb
