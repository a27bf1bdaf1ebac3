// Scene files — scenes and templates from JSON.
//
// A scene file: {"objects": [object, …]}. An object:
//   {"id": "hud", "name": "HUD", "tag": "Untagged", "layer": "UI", "active": true,
//    "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//    "components": [{"type": "Text", "enabled": true, "fields": {"text": "…"}}],
//    "children": [object, …]}
// Only "name" is required. A template file: {"template": "Bat", "object": object}.
// Objects nest at most kMaxObjectDepth levels (a deeper one is a fault at its path);
// files are read only when regular and at most kMaxContentFileBytes, and JSON nested
// deeper than kMaxJsonDepth is refused.
// An object may also be written {"template": "Bat", "id": "bat1", "position": […], …}: the
// template's object with the keys written beside "template" replacing its own, and the
// components and children written there added after its own. Ids inside the template
// become ids of the scene, so a template with ids is placed once per scene.
// Building is all or nothing: every fault is reported (file, object path, field) and a
// scene with any fault leaves nothing behind. Callbacks run only once the whole build
// succeeded: creation then enable for each active object's components in file order.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/core/scenes.h"
#include "platform/data/registry.h"

namespace hb {

class World;

inline constexpr int kMaxObjectDepth = 100;
inline constexpr std::size_t kMaxContentFileBytes = 64u << 20;

// A template named in data; spawned with SceneLoader::instantiate.
struct TemplateRef {
    std::string name;
};

template <>
struct Codec<TemplateRef> {
    static void read(const Json& j, TemplateRef& out, LoadContext& ctx);
    static Json write(const TemplateRef& t) { return t.name.empty() ? Json(nullptr) : Json(t.name); }
};

class TemplateLibrary {
public:
    // Reads every *.json of `dir`; faults go to `errors`.
    void loadDir(const std::filesystem::path& dir, std::vector<std::string>& errors);
    void add(std::string name, Json object, std::string file = "(code)");
    const Json* find(const std::string& name) const;
    const std::string* fileOf(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    struct Entry {
        Json object;
        std::string file;
    };
    std::map<std::string, Entry> templates_;
};

struct BuildResult {
    bool ok = false;
    std::vector<std::string> errors;
    std::vector<GameObject*> roots;
};

class SceneLoader : public SceneSource {
public:
    SceneLoader(std::filesystem::path contentDir, AssetStore& assets, TemplateLibrary& templates)
        : contentDir_(std::move(contentDir)), assets_(assets), templates_(templates) {}

    // SceneSource: builds the scene file of `scene`; its faults, one a line.
    std::vector<std::string> buildScene(World& world, const SceneEntry& scene,
                                        const std::function<void()>& replace) override;

    // Builds the objects of a parsed scene document. `wake` false builds, checks and
    // removes it again without running any callback (the content check).
    BuildResult build(World& world, const Json& document, const std::string& file, bool wake = true);
    BuildResult buildText(World& world, const std::string& jsonText, const std::string& file, bool wake = true);
    BuildResult buildFile(World& world, const std::filesystem::path& relative, bool wake = true);

    // Spawns a copy of a template (at the end of the build its components wake).
    GameObject* instantiate(World& world, const std::string& templateName, GameObject* parent = nullptr);
    GameObject* instantiate(World& world, const TemplateRef& ref, GameObject* parent = nullptr) {
        return instantiate(world, ref.name, parent);
    }

    // Every fault of every scene of the build list and every template, errors they log
    // while building (an asset loaded as a placeholder) included.
    std::vector<std::string> checkContent(World& scratch, const std::vector<SceneEntry>& scenes);

    const std::filesystem::path& contentDir() const { return contentDir_; }

private:
    BuildResult buildObjects(World& world, const Json& objects, const std::string& file, GameObject* parent, bool wake);
    // While a scene load builds: what replaces the old scene, run before the new one wakes.
    const std::function<void()>* replace_ = nullptr;
    std::filesystem::path contentDir_;
    AssetStore& assets_;
    TemplateLibrary& templates_;
};

// Reads the build list file ({"scenes": [{"index": 0, "file": "…", "name": "…"}, …]}).
std::vector<SceneEntry> readBuildList(const std::filesystem::path& file, std::vector<std::string>& errors);

// Reads a whole file as JSON; a fault names the file, line and column.
bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error);

}  // namespace hb
