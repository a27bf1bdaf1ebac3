/*
 * Turns JSON scenes and templates into objects in a World, or into a list of error messages. Text
 * is read and parsed first, its outer shape is checked, and buildObjects then walks the tree
 * through Builder, which creates objects, adds components and recurses into children. Faults
 * collect in one LoadContext instead of stopping the walk, and a single error makes buildObjects
 * destroy the roots it made. Deferred work and type checks run once the whole tree exists, and the
 * batch is closed last. Templates have to be in the library before a build that names them.
 */
#include "platform/data/scene_loader.h"

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "platform/core/read_limits.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

// Returns false with one message in error when the file can't be read within kMaxContentFileBytes
// or isn't valid JSON. The shape of the document is left to the caller, so a bare number or list
// passes here.
bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error) {
    std::string text;
    if (const ReadResult r = readRegularFile(file, kMaxContentFileBytes, text); !r.ok()) {
        error = readFault(file, r);
        return false;
    }
    std::string why;
    if (!parseJson(text, out, why)) {
        error = file.string() + ": not valid JSON: " + why;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- templates

void Codec<TemplateRef>::read(const Json& j, TemplateRef& out, LoadContext& ctx) {
    // JSON null is the way to write "no template": it clears the name and counts as valid.
    if (j.is_null()) {
        out.name.clear();
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a template name, got ") + codec::jsonKind(j));
        return;
    }
    out.name = j.get<std::string>();
    // The name is stored before it is looked up, so an unknown name stays in out and the error is
    // what reports it. With no template library in the context the lookup is skipped.
    if (ctx.templates() && !ctx.templates()->find(out.name)) ctx.error("no template named \"" + out.name + "\"");
}

// Adds the templates found directly in dir; subdirectories are not entered. A bad file adds one
// message to errors and is passed over, so the others still load. The body under "object" is only
// checked for being an object; its keys are examined when it is built.
void TemplateLibrary::loadDir(const std::filesystem::path& dir, std::vector<std::string>& errors) {
    std::error_code ec;
    // A missing directory is not an error: content without templates is allowed.
    if (!std::filesystem::is_directory(dir, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no specified order. Sorting makes the outcome repeatable when two
    // files define the same name: of a.json and b.json, a.json is kept and b.json is reported.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Json doc;
        std::string error;
        if (!readJsonFile(f, doc, error)) {
            errors.push_back(error);
            continue;
        }
        if (!doc.is_object() || !doc.contains("template") || !doc["template"].is_string() || !doc.contains("object") ||
            !doc["object"].is_object()) {
            errors.push_back(f.string() + ": a template file needs \"template\" (its name) and \"object\"");
            continue;
        }
        const std::string name = doc["template"].get<std::string>();
        if (const std::string* first = fileOf(name)) {
            errors.push_back(f.string() + ": template \"" + name + "\" is already defined in " + *first);
            continue;
        }
        add(name, doc["object"], f.string());
    }
}

// Replaces an existing entry of the same name without complaint; loadDir looks the name up with
// fileOf first in order to refuse duplicates.
void TemplateLibrary::add(std::string name, Json object, std::string file) {
    templates_[std::move(name)] = {std::move(object), std::move(file)};
}

// The result points into the stored entry, not at a copy, so it must not be used after that entry
// is replaced. Null means the name is unknown.
const Json* TemplateLibrary::find(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second.object;
}

const std::string* TemplateLibrary::fileOf(const std::string& name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second.file;
}

std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [n, e] : templates_) out.push_back(n);
    return out;
}

// ---------------------------------------------------------------- building

namespace {

struct Builder {
    World& world;
    LoadContext& ctx;
    // Components in the order they were added, each with its type, so buildObjects can run the
    // type checks after the whole tree exists. The pointers are raw and must not be used once the
    // roots are destroyed.
    std::vector<std::pair<const TypeInfo*, Component*>> built;

    // The keys an object may have after expansion. "template" is absent because object() handles
    // it before this test, and a new object key has to be added here or it is reported as unknown.
    static bool known(const std::string& key) {
        static const std::set<std::string> keys{"id",       "name",     "tag",   "layer",      "active",
                                                "position", "rotation", "scale", "components", "children"};
        return keys.count(key) != 0;
    }

    // An object written as {"template": "Player", …}: the template's object, with the
    // keys written here replacing its own and their components and children added.
    bool expandTemplate(const Json& def, Json& out) {
        const Json& ref = def["template"];
        const Json* base = ref.is_string() && ctx.templates() ? ctx.templates()->find(ref.get<std::string>()) : nullptr;
        // A template whose own object names a template is refused, so the expanded result has no
        // "template" key and object() expands a definition at most once. Children inside a
        // template may still name templates; the depth limit ends any cycle made that way.
        if (!base || !base->is_object() || base->contains("template")) {
            ctx.error(ref.is_string() ? "no template named \"" + ref.get<std::string>() + "\""
                                      : std::string("\"template\" must be a template name"));
            return false;
        }
        out = *base;
        for (const auto& [key, value] : def.items()) {
            if (key == "template") continue;
            // Lists are joined with the template's entries first: components [A] in the template
            // and [B] here give [A, B]. Entries are not matched by type, so repeating a type adds
            // a second component and leaves the first unchanged. If either side is not a list, the
            // value written here replaces the template's.
            if ((key == "components" || key == "children") && value.is_array() && out.contains(key) &&
                out[key].is_array()) {
                for (const Json& v : value) out[key].push_back(v);
                continue;
            }
            out[key] = value;
        }
        return true;
    }

    // Builds one object and its subtree, returning null only if the object itself was not created.
    // A failed child does not change the parent's result; its error in ctx is what fails the
    // build. Roots have depth 1.
    GameObject* object(const Json& def, GameObject* parent, const std::string& parentPath, std::size_t index,
                       int depth = 1) {
        if (def.is_object() && def.contains("template")) {
            std::string name = std::to_string(index);
            name.insert(name.begin(), '#');  // built so that g++ 12 at -O3 sees no overlapping copy
            if (def.contains("name") && def["name"].is_string()) name = def["name"].get<std::string>();
            // Set before expanding so that a template error names the place of use. Only a name
            // written at the use is known yet; after expansion the path is worked out again and
            // can take the template's name.
            ctx.setObjectPath(parentPath.empty() ? name : parentPath + "/" + name);
            ctx.setField("template");
            Json expanded;
            if (!expandTemplate(def, expanded)) return nullptr;
            // The depth is passed on unchanged, since expanding a template adds no level to the
            // tree.
            return object(expanded, parent, parentPath, index, depth);
        }
        // An object without a usable name gets its position in the list instead, so errors can
        // still point at it: the third unnamed child of "Root" has the path "Root/#2".
        std::string name = std::to_string(index);
        name.insert(name.begin(), '#');
        if (def.is_object() && def.contains("name") && def["name"].is_string()) name = def["name"].get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx.setObjectPath(path);
        ctx.setField("");
        if (!def.is_object()) {
            ctx.error(std::string("an object must be a JSON object, got ") + codec::jsonKind(def));
            return nullptr;
        }
        // Tested before the object is created and before its children are visited, which bounds
        // the recursion. An object at exactly kMaxObjectDepth is still accepted.
        if (depth > kMaxObjectDepth) {
            ctx.error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels here");
            return nullptr;
        }
        // From here on a fault is recorded and the work goes on, so one build can report many
        // mistakes. The half-correct object does not survive, because buildObjects destroys the
        // roots when there is an error.
        for (const auto& [key, value] : def.items())
            if (!known(key)) ctx.error("unknown object key \"" + key + "\"");
        if (!def.contains("name") || !def["name"].is_string()) ctx.error("an object needs a \"name\" string");

        GameObject& o = world.createObject(name, parent);
        // An id inside a template is copied into each use that doesn't override it, so using such
        // a template twice in one scene hands addId the same id twice.
        if (def.contains("id")) {
            if (!def["id"].is_string() || def["id"].get<std::string>().empty())
                ctx.error("\"id\" must be a non-empty string");
            else if (!ctx.addId(def["id"].get<std::string>(), o))
                ctx.error("id \"" + def["id"].get<std::string>() + "\" is used twice");
        }
        if (def.contains("tag")) {
            if (def["tag"].is_string())
                o.setTag(def["tag"].get<std::string>());
            else
                ctx.error("\"tag\" must be a string");
        }
        if (def.contains("layer")) {
            const Json& l = def["layer"];
            if (l.is_string()) {
                const int layer = world.layerFromName(l.get<std::string>());
                if (layer < 0)
                    ctx.error("layer \"" + l.get<std::string>() + "\" is not defined");
                else
                    o.setLayer(layer);
            } else if (l.is_number_integer() && l.get<long long>() >= 0 && l.get<long long>() < 32) {
                o.setLayer(int(l.get<long long>()));
            } else {
                ctx.error("\"layer\" must be a layer name or a number from 0 to 31");
            }
        }
        readTransform(def, o);
        if (def.contains("active")) {
            if (def["active"].is_boolean())
                o.setActive(def["active"].get<bool>());
            else
                ctx.error("\"active\" must be true or false");
        }
        if (def.contains("components")) {
            const Json& comps = def["components"];
            if (!comps.is_array())
                ctx.error("\"components\" must be a list");
            else
                for (const Json& c : comps) component(c, o, path);
        }
        if (def.contains("children")) {
            const Json& ch = def["children"];
            if (!ch.is_array()) {
                ctx.setObjectPath(path);
                ctx.error("\"children\" must be a list");
            } else {
                // Children come after the components of their parent, so while a component's
                // fields are read the objects below it don't exist yet.
                for (std::size_t i = 0; i < ch.size(); ++i) object(ch[i], &o, path, i, depth + 1);
            }
        }
        return &o;
    }

    // A key that is absent leaves that part of the transform as createObject set it. For a key
    // that is present, reading starts from a neutral value: zero position, identity rotation
    // (glm::quat takes w first) or scale 1.
    void readTransform(const Json& def, GameObject& o) {
        Transform& t = o.transform();
        if (def.contains("position")) {
            ctx.setField("position");
            glm::vec3 p(0);
            Codec<glm::vec3>::read(def["position"], p, ctx);
            t.setLocalPosition(p);
        }
        if (def.contains("rotation")) {
            ctx.setField("rotation");
            glm::quat q(1, 0, 0, 0);
            Codec<glm::quat>::read(def["rotation"], q, ctx);
            t.setLocalRotation(q);
        }
        if (def.contains("scale")) {
            ctx.setField("scale");
            glm::vec3 s(1);
            Codec<glm::vec3>::read(def["scale"], s, ctx);
            t.setLocalScale(s);
        }
        // Clears the field name so that later errors, such as one about "active", are not
        // attributed to a transform field.
        ctx.setField("");
    }

    // Adds one component to o. Without a known type there is nothing to create, so those faults
    // return early; a wrong key or a wrong "enabled" is recorded and the component is still built,
    // so its fields get checked as well.
    void component(const Json& def, GameObject& o, const std::string& path) {
        ctx.setObjectPath(path);
        ctx.setField("");
        if (!def.is_object() || !def.contains("type") || !def["type"].is_string()) {
            ctx.error("a component needs a \"type\" string");
            return;
        }
        const std::string typeName = def["type"].get<std::string>();
        const TypeInfo* type = Registry::global().componentType(typeName);
        if (!type) {
            ctx.error("unknown component type \"" + typeName + "\"");
            return;
        }
        for (const auto& [key, value] : def.items())
            if (key != "type" && key != "enabled" && key != "fields") {
                ctx.setField(typeName);
                ctx.error("unknown component key \"" + key + "\" (field values go in \"fields\")");
            }
        // kind is dereferenced here, so a registered component type must have it set.
        Component* c = o.addComponent(type->create(), *type->kind);
        if (def.contains("enabled")) {
            if (def["enabled"].is_boolean())
                c->setEnabled(def["enabled"].get<bool>());
            else {
                ctx.setField(typeName);
                ctx.error("\"enabled\" must be true or false");
            }
        }
        if (def.contains("fields")) {
            ctx.setField(typeName);
            readFields(*type, c, def["fields"], ctx);
        }
        ctx.setField("");
        built.push_back({type, c});
    }
};

}  // namespace

// The common end of every build: objects may be a list of roots or a single root object. With wake
// false the objects are built and checked, then destroyed, so ok can be true while roots is empty.
BuildResult SceneLoader::buildObjects(World& world, const Json& objects, const std::string& file, GameObject* parent,
                                      bool wake) {
    BuildResult result;
    LoadContext ctx(world, file, &assets_, &templates_);
    // Taking the callback and clearing replace_ in one step means a build started from inside this
    // one, for example by instantiate, finds null and doesn't run it again.
    const std::function<void()>* replace = std::exchange(replace_, nullptr);  // the outermost build only
    ctx.setKeptOnly(replace != nullptr);
    world.beginBatch();
    Builder b{world, ctx, {}};
    const std::string parentPath = parent ? parent->path() : "";
    if (objects.is_array()) {
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (GameObject* o = b.object(objects[i], parent, parentPath, i)) result.roots.push_back(o);
    } else if (GameObject* o = b.object(objects, parent, parentPath, 0)) {
        result.roots.push_back(o);
    }
    // Work put off during reading runs now that every object exists, so it can reach objects that
    // come later in the file. It precedes the type checks, which therefore see its results, and
    // precedes the copy of ctx.errors(), so its faults fail the build.
    ctx.runDeferred();
    for (auto& [type, c] : b.built) {
        if (type->checks.empty()) continue;
        ctx.setObjectPath(c->gameObject().path());
        ctx.setField(type->name);
        for (const auto& check : type->checks) check(c, ctx);
    }
    result.errors = ctx.errors();
    result.ok = result.errors.empty();
    // Destroying before endBatch removes the objects while the batch is still open, so a failed or
    // check-only build does not wake them.
    if (!result.ok || !wake) {
        for (GameObject* r : result.roots) world.destroyNow(*r);
        result.roots.clear();
    }
    // Waking may remove objects again (a second copy of a singleton destroys itself).
    std::vector<Handle<GameObject>> roots(result.roots.begin(), result.roots.end());
    // Runs only after the new objects have passed their checks and before the batch ends. A scene
    // that fails to build leaves the callback uncalled.
    if (result.ok && wake && replace) (*replace)();
    world.endBatch();
    // The raw pointers may be stale after endBatch, so the list is rebuilt from the handles that
    // still resolve. A successful build can thus return fewer roots than it made, or none.
    result.roots.clear();
    for (const auto& h : roots)
        if (GameObject* o = h.get()) result.roots.push_back(o);
    return result;
}

BuildResult SceneLoader::build(World& world, const Json& document, const std::string& file, bool wake) {
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        BuildResult r;
        r.errors.push_back(file + ": a scene file needs an \"objects\" list");
        return r;
    }
    // "scene" is accepted but its value isn't read here. An unknown key at this level stops the
    // build before the world is touched, unlike unknown object keys, which are collected.
    for (const auto& [key, value] : document.items())
        if (key != "objects" && key != "scene") {
            BuildResult r;
            r.errors.push_back(file + ": unknown scene key \"" + key + "\"");
            return r;
        }
    return buildObjects(world, document["objects"], file, nullptr, wake);
}

BuildResult SceneLoader::buildText(World& world, const std::string& text, const std::string& file, bool wake) {
    Json doc;
    std::string why;
    if (!parseJson(text, doc, why)) {
        BuildResult r;
        r.errors.push_back(file + ": not valid JSON: " + why);
        return r;
    }
    return build(world, doc, file, wake);
}

BuildResult SceneLoader::buildFile(World& world, const std::filesystem::path& relative, bool wake) {
    Json doc;
    std::string error;
    if (!readJsonFile(contentDir_ / relative, doc, error)) {
        BuildResult r;
        r.errors.push_back(error);
        return r;
    }
    return build(world, doc, relative.string(), wake);
}

// Returns an empty list when the build succeeds. replace is held by address, so it only has to
// outlive this call.
std::vector<std::string> SceneLoader::buildScene(World& world, const SceneEntry& scene,
                                                 const std::function<void()>& replace) {
    replace_ = &replace;
    BuildResult r = buildFile(world, scene.file);
    // buildObjects clears the pointer when it takes it, but a file that fails to read, parse or
    // pass the outer checks doesn't get that far. Left set, the pointer would be picked up by the
    // next unrelated build.
    replace_ = nullptr;  // also when the file could not be read
    return r.ok ? std::vector<std::string>{} : r.errors;
}

GameObject* SceneLoader::instantiate(World& world, const std::string& templateName, GameObject* parent) {
    const Json* def = templates_.find(templateName);
    if (!def) {
        world.log().error("no template named \"" + templateName + "\"");
        return nullptr;
    }
    // fileOf can be dereferenced because find has just succeeded for the same name.
    BuildResult r = buildObjects(world, *def, *templates_.fileOf(templateName), parent, true);
    for (const auto& e : r.errors) world.log().error(e);
    // The roots are tested as well as ok, since the new object may have removed itself while
    // waking; the caller then gets null with no error logged.
    return r.ok && !r.roots.empty() ? r.roots.front() : nullptr;
}

// Builds each listed scene, then each template on its own, so a template that no scene uses is
// checked too. Waking is off, so each build removes its objects before the next one starts.
std::vector<std::string> SceneLoader::checkContent(World& scratch, const std::vector<SceneEntry>& scenes) {
    std::vector<std::string> errors;
    // An error logged while a file builds is a fault of that file too: an asset that
    // cannot be read loads as a placeholder (a game keeps running) and says so in the log.
    const auto take = [&](const std::string& file, const BuildResult& r, std::size_t logged) {
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        const std::vector<LogLine>& lines = scratch.log().lines();
        for (std::size_t i = logged; i < lines.size(); ++i)
            if (lines[i].level == LogLevel::Error) errors.push_back(file + ": " + lines[i].text);
    };
    for (const auto& s : scenes) {
        const std::size_t logged = scratch.log().lines().size();
        take(s.file, buildFile(scratch, s.file, false), logged);
    }
    for (const auto& name : templates_.names()) {
        const std::string& file = *templates_.fileOf(name);
        const std::size_t logged = scratch.log().lines().size();
        take(file, buildObjects(scratch, *templates_.find(name), file, nullptr, false), logged);
    }
    return errors;
}

// Returns the valid entries in file order, not sorted by index, and gaps between indices are
// allowed. A bad entry adds a message and is left out while the rest are kept, so callers must
// look at errors as well as the result.
std::vector<SceneEntry> readBuildList(const std::filesystem::path& file, std::vector<std::string>& errors) {
    std::vector<SceneEntry> out;
    Json doc;
    std::string error;
    if (!readJsonFile(file, doc, error)) {
        errors.push_back(error);
        return out;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        errors.push_back(file.string() + ": needs a \"scenes\" list");
        return out;
    }
    std::set<int> indices;
    std::set<std::string> names;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& s = doc["scenes"][i];
        const std::string where = file.string() + ": scenes[" + std::to_string(i) + "]";
        int index = -1;
        if (!s.is_object() || !s.contains("index") || !codec::intValue(s["index"], index) || index < 0 ||
            !s.contains("file") || !s["file"].is_string() || !s.contains("name") || !s["name"].is_string()) {
            errors.push_back(where +
                             ": needs \"index\" (a whole number of 0 or more), \"file\" and \"name\" (strings)");
            continue;
        }
        SceneEntry e{index, s["file"].get<std::string>(), s["name"].get<std::string>()};
        // The index is claimed before the name is tested. With (0, "A"), (1, "A"), (1, "B"), the
        // second entry is dropped for its name but still holds index 1, so the third is reported
        // as well.
        if (!indices.insert(e.index).second) {
            errors.push_back(where + ": build index " + std::to_string(e.index) + " is used twice");
            continue;
        }
        if (!names.insert(e.name).second) {  // a load by name could only ever reach the first
            errors.push_back(where + ": scene name \"" + e.name + "\" is used twice");
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

}  // namespace hb
