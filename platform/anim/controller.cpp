/*
 * Builds animator controllers from JSON, from a file or inline in a scene field, and reads scene
 * fields that hold a controller or a clip. Names become indexes during reading, so the order of
 * steps matters: parameters come first, then the names of machines and states, then transitions,
 * and last the machine targets, which need the machines' default states. Faults are gathered in
 * one list while reading goes on where it can. A controller is handed out only when that list is
 * empty.
 */
#include "platform/anim/controller.h"

#include <cmath>
#include <map>

#include "platform/core/world.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"

namespace hb {

// Returns the index of the first state with exactly this name, or -1. Transitions and default
// states store such indexes, so the order of `states` must not change once they are read.
int AnimatorController::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return int(i);
    return -1;
}

// Returns the first match or -1. Conditions keep this index, so parameters must not be reordered
// after conditions are read.
int AnimatorController::findParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return int(i);
    return -1;
}

namespace {

// The spellings accepted in JSON; they are compared exactly, case included.
const std::pair<const char*, AnimatorParameterType> kParameterTypes[] = {{"Float", AnimatorParameterType::Float},
                                                                         {"Int", AnimatorParameterType::Int},
                                                                         {"Bool", AnimatorParameterType::Bool},
                                                                         {"Trigger", AnimatorParameterType::Trigger}};
const std::pair<const char*, AnimatorConditionMode> kModes[] = {
    {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
    {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
    {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};

// `j` must be an object. Unknown keys are all reported, not just the first, and the callers go on
// to read the known ones, so a misspelt key does not hide other faults.
bool checkKeys(const Json& j, std::initializer_list<const char*> allowed, const std::string& where,
               std::vector<std::string>& errors) {
    bool ok = true;
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const char* a : allowed) known = known || key == a;
        if (!known) {
            errors.push_back(where + ": unknown key \"" + key + "\"");
            ok = false;
        }
    }
    return ok;
}

// The state of one read. It holds references, so the controller, environment and fault list must
// outlive it. The controller must start empty, because read() pairs entry i of the JSON list with
// c.states[i].
struct Reader {
    AnimatorController& c;
    const ControllerReadEnv& env;
    std::vector<std::string>& errors;
    // From a machine's name to its place in c.machines. If a name is declared twice the later one
    // is kept here, and a fault is noted.
    std::map<std::string, int, std::less<>> machineIndex;

    // A refused parameter is not added, so conditions that name it are reported as well. A wrong
    // default only notes a fault; the parameter is still added and its conditions can be checked.
    void parameters(const Json& j) {
        if (!j.is_array()) {
            errors.push_back("parameters: expected a list");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& p = j[i];
            const std::string at = "parameters[" + std::to_string(i) + "]";
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
                !p["type"].is_string()) {
                errors.push_back(at + ": expected {\"name\": …, \"type\": \"Float|Int|Bool|Trigger\", \"default\": …}");
                continue;
            }
            checkKeys(p, {"name", "type", "default"}, at, errors);
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            bool typeOk = false;
            for (const auto& [n, t] : kParameterTypes)
                if (p["type"].get<std::string>() == n) {
                    param.type = t;
                    typeOk = true;
                }
            if (!typeOk) {
                errors.push_back(at + ".type: \"" + p["type"].get<std::string>() +
                                 "\" is not Float, Int, Bool or Trigger");
                continue;
            }
            // The second one is still added, but lookups by name go on finding the first.
            if (c.findParameter(param.name) >= 0)
                errors.push_back(at + ": parameter \"" + param.name + "\" is declared twice");
            if (p.contains("default")) {
                const Json& d = p["default"];
                // The default must suit the declared type: 1 is fine for a Float, while 1.5 is
                // refused for an Int. A Trigger takes true or false, as a Bool does.
                switch (param.type) {
                    case AnimatorParameterType::Float:
                        if (d.is_number() && std::isfinite(d.get<double>()))
                            param.defaultFloat = d.get<float>();
                        else
                            errors.push_back(at + ".default: expected a finite number");
                        break;
                    case AnimatorParameterType::Int:
                        if (d.is_number_integer())
                            param.defaultInt = int(d.get<long long>());
                        else
                            errors.push_back(at + ".default: expected an integer");
                        break;
                    case AnimatorParameterType::Bool:
                    case AnimatorParameterType::Trigger:
                        if (d.is_boolean())
                            param.defaultBool = d.get<bool>();
                        else
                            errors.push_back(at + ".default: expected true or false");
                        break;
                }
            }
            c.parameters.push_back(param);
        }
    }

    // Makes one object of the named type per entry, sets its fields and stores it as const beside
    // its type. An entry with a fault in its fields is left out, while an unknown key beside
    // "type" and "fields" only notes a fault.
    void behaviours(const Json& j, std::vector<StateBehaviourEntry>& out, const std::string& where) {
        if (!j.is_array()) {
            errors.push_back(where + ": expected a list");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& b = j[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
                errors.push_back(at + ": expected {\"type\": \"Behaviour\", \"fields\": {…}}");
                continue;
            }
            checkKeys(b, {"type", "fields"}, at, errors);
            const std::string typeName = b["type"].get<std::string>();
            const StateBehaviourType* type = StateBehaviours::global().find(typeName);
            if (!type) {
                errors.push_back(at + ": unknown state behaviour type \"" + typeName + "\"");
                continue;
            }
            std::unique_ptr<StateMachineBehaviour> proto = type->create();
            if (b.contains("fields")) {
                // Reading fields needs a world for the load context. A behaviour without "fields"
                // does not, so it can be read from an environment that has no world.
                if (!env.world) {
                    errors.push_back(at + ": behaviour fields cannot be read here");
                    continue;
                }
                // A context of its own gives the field faults this entry's location and lets ok()
                // speak for this entry alone.
                LoadContext ctx(*env.world, at + " (" + typeName + ")", env.assets, nullptr);
                readFields(type->fields, type->self(*proto), b["fields"], ctx);
                // Runs before the errors are copied, so that faults from deferred work are counted
                // too.
                ctx.runDeferred();
                for (const auto& e : ctx.errors()) errors.push_back(e);
                if (!ctx.ok()) continue;
            }
            out.push_back({type, std::shared_ptr<const StateMachineBehaviour>(std::move(proto))});
        }
    }

    // A state, or a machine's default state; -1 (with a fault) otherwise.
    int target(const Json& j, const std::string& at) {
        if (!j.is_string()) {
            errors.push_back(at + ".to: expected a state or state machine name");
            return -1;
        }
        const std::string name = j.get<std::string>();
        // States are looked up first. A state and a machine of the same name are a fault that
        // read() reports, so this order decides nothing in a controller that loads.
        if (int s = c.findState(name); s >= 0) return s;
        // The machine's default state is not known yet, so its index is packed into a negative
        // number. -1 already means no target, so machine 0 becomes -2 and machine 2 becomes -4;
        // read() unpacks them at the end.
        if (auto it = machineIndex.find(name); it != machineIndex.end()) return -2 - it->second;  // resolved later
        errors.push_back(at + ".to: no state or state machine named \"" + name + "\"");
        return -1;
    }

    // Appends the transitions in JSON order. State names must all be known by now, as target()
    // looks them up. `anyState` only widens the accepted keys.
    void transitions(const Json& j, std::vector<AnimatorTransition>& out, const std::string& where, bool anyState) {
        if (!j.is_array()) {
            errors.push_back(where + ": expected a list");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& t = j[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!t.is_object() || !t.contains("to")) {
                errors.push_back(at + ": expected {\"to\": \"State\", \"conditions\": […], \"exitTime\": …}");
                continue;
            }
            // canTransitionToSelf is a known key only in the any-state list; elsewhere it is
            // reported as unknown.
            if (anyState)
                checkKeys(t, {"to", "conditions", "exitTime", "canTransitionToSelf"}, at, errors);
            else
                checkKeys(t, {"to", "conditions", "exitTime"}, at, errors);
            AnimatorTransition tr;
            tr.to = target(t["to"], at);
            if (t.contains("exitTime")) {
                if (t["exitTime"].is_number() && std::isfinite(t["exitTime"].get<double>()) &&
                    t["exitTime"].get<double>() >= 0) {
                    tr.hasExitTime = true;
                    tr.exitTime = t["exitTime"].get<float>();
                } else {
                    errors.push_back(at + ".exitTime: expected a normalised time of 0 or more");
                }
            }
            if (t.contains("canTransitionToSelf")) {
                if (t["canTransitionToSelf"].is_boolean())
                    tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
                else
                    errors.push_back(at + ".canTransitionToSelf: expected true or false");
            }
            if (t.contains("conditions")) conditions(t["conditions"], tr, at + ".conditions");
            // A transition needs something to wait for. A wrong exitTime has had its own fault,
            // hence the test that the key is absent altogether.
            if (tr.conditions.empty() && !tr.hasExitTime && !t.contains("exitTime"))
                errors.push_back(at + ": a transition needs conditions or an exit time");
            // Only -1 is dropped; -2 and below stand for machines and must be kept until they are
            // resolved.
            if (tr.to != -1) out.push_back(std::move(tr));
        }
    }

    // Turns each parameter name into an index and checks that the mode suits the parameter's type,
    // which is why the parameters must be read before this runs.
    void conditions(const Json& j, AnimatorTransition& tr, const std::string& where) {
        if (!j.is_array()) {
            errors.push_back(where + ": expected a list");
            return;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            const Json& k = j[i];
            const std::string at = where + "[" + std::to_string(i) + "]";
            if (!k.is_object() || !k.contains("parameter") || !k["parameter"].is_string()) {
                errors.push_back(at + ": expected {\"parameter\": …, \"mode\": …, \"threshold\": …}");
                continue;
            }
            checkKeys(k, {"parameter", "mode", "threshold"}, at, errors);
            AnimatorCondition cond;
            const std::string name = k["parameter"].get<std::string>();
            cond.parameter = c.findParameter(name);
            if (cond.parameter < 0) {
                errors.push_back(at + ": no parameter named \"" + name + "\"");
                continue;
            }
            const AnimatorParameterType type = c.parameters[std::size_t(cond.parameter)].type;
            const bool boolish = type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
            // A Bool or Trigger condition may leave out its mode and then means If. For numbers
            // Greater is just a starting value: a missing mode is refused below.
            cond.mode = boolish ? AnimatorConditionMode::If : AnimatorConditionMode::Greater;
            if (k.contains("mode")) {
                bool ok = false;
                if (k["mode"].is_string())
                    for (const auto& [n, m] : kModes)
                        if (k["mode"].get<std::string>() == n) {
                            cond.mode = m;
                            ok = true;
                        }
                if (!ok) {
                    errors.push_back(at + ".mode: expected If, IfNot, Greater, Less, Equals or NotEqual");
                    continue;
                }
            } else if (!boolish) {
                errors.push_back(at + ": a condition on \"" + name + "\" needs a \"mode\"");
                continue;
            }
            const bool isIf = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            const bool isEq =
                cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual;
            // Bool and Trigger take If and IfNot alone. Float takes Greater and Less, and Int also
            // Equals and NotEqual. A Float with Equals passes the first half, as both flags are
            // false, and fails the second because its type is not Int.
            if (boolish != isIf || (isEq && type != AnimatorParameterType::Int)) {
                errors.push_back(at + ": mode does not fit the parameter \"" + name + "\"");
                continue;
            }
            // Comparing modes must have a threshold. With If or IfNot it may be left out, though
            // one that is given is still checked and stored.
            if (k.contains("threshold")) {
                if (k["threshold"].is_number() && std::isfinite(k["threshold"].get<double>()))
                    cond.threshold = k["threshold"].get<float>();
                else
                    errors.push_back(at + ".threshold: expected a finite number");
            } else if (!isIf) {
                errors.push_back(at + ": a condition on \"" + name + "\" needs a \"threshold\"");
            }
            // Added even after a threshold fault, so the transition is not reported a second time
            // for having no conditions.
            tr.conditions.push_back(cond);
        }
    }

    // Null leaves the state without a clip, a string names a clip asset, and an object is read in
    // place. An inline clip takes the state's name unless it gives its own.
    void clip(const Json& j, AnimatorState& s, const std::string& at) {
        if (j.is_null()) return;
        if (j.is_string()) {
            if (!env.assets) {
                errors.push_back(at + ": no asset store to load clip \"" + j.get<std::string>() + "\"");
                return;
            }
            std::string error;
            s.clip = env.assets->get<AnimationClip>(j.get<std::string>(), error);
            if (!s.clip) errors.push_back(at + ": " + error);
            return;
        }
        if (j.is_object()) {
            std::string error;
            s.clip = parseClip(s.name, j, error, env.assets);
            if (!s.clip) errors.push_back(at + ": " + error);
            return;
        }
        errors.push_back(at + ": expected a clip name, an inline clip or null");
    }

    // Reads in passes, since states, machines and transitions refer to one another by name and may
    // name entries further down the file. Without a usable list of states it stops early, as
    // nothing after that could be resolved.
    void read(const Json& j) {
        if (!j.is_object()) {
            errors.push_back("a controller is a JSON object");
            return;
        }
        checkKeys(j, {"parameters", "defaultState", "states", "machines", "anyState"}, "controller", errors);
        // Must come before any transitions, whose conditions look parameters up by name.
        if (j.contains("parameters")) parameters(j["parameters"]);
        if (j.contains("machines")) {
            if (!j["machines"].is_array())
                errors.push_back("machines: expected a list");
            else
                for (std::size_t i = 0; i < j["machines"].size(); ++i) {
                    const Json& m = j["machines"][i];
                    if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
                        errors.push_back("machines[" + std::to_string(i) +
                                         "]: expected {\"name\": …, \"defaultState\": …}");
                        continue;
                    }
                    const std::string name = m["name"].get<std::string>();
                    if (machineIndex.count(name))
                        errors.push_back("machines[" + std::to_string(i) + "]: \"" + name + "\" is declared twice");
                    // The size before the push is the new machine's index. Its default state stays
                    // -1 until the states are known.
                    machineIndex[name] = int(c.machines.size());
                    c.machines.push_back({name, -1, {}});
                }
        }
        if (!j.contains("states") || !j["states"].is_array() || j["states"].empty()) {
            errors.push_back("states: expected a list of at least one state");
            return;
        }
        const Json& states = j["states"];
        // First pass: names only, so that a transition can lead to a state declared later. Each
        // entry gets a state, even a faulty one, because the second pass matches the two lists by
        // index.
        for (std::size_t i = 0; i < states.size(); ++i) {
            const Json& s = states[i];
            AnimatorState st;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
                s["name"].get<std::string>().empty()) {
                errors.push_back("states[" + std::to_string(i) + "]: expected {\"name\": …, \"clip\": …}");
                st.name = "#" + std::to_string(i);
            } else {
                st.name = s["name"].get<std::string>();
            }
            if (c.findState(st.name) >= 0)
                errors.push_back("states[" + std::to_string(i) + "]: \"" + st.name + "\" is declared twice");
            // The two kinds share one set of names, because a transition's "to" may mean either.
            if (machineIndex.count(st.name))
                errors.push_back("states[" + std::to_string(i) + "]: \"" + st.name + "\" is also a state machine");
            c.states.push_back(std::move(st));
        }
        for (std::size_t i = 0; i < states.size(); ++i) {
            const Json& s = states[i];
            if (!s.is_object()) continue;
            // No states are added after the first pass, so this reference stays valid while the
            // entry is read.
            AnimatorState& st = c.states[i];
            const std::string at = "states[" + st.name + "]";
            checkKeys(s, {"name", "clip", "speed", "machine", "behaviours", "transitions"}, at, errors);
            if (s.contains("clip")) clip(s["clip"], st, at + ".clip");
            if (s.contains("speed")) {
                if (s["speed"].is_number() && std::isfinite(s["speed"].get<double>()))
                    st.speed = s["speed"].get<float>();
                else
                    errors.push_back(at + ".speed: expected a finite number");
            }
            if (s.contains("machine")) {
                // A value that is not a string is treated like an unknown name, so one fault
                // covers both.
                auto it =
                    s["machine"].is_string() ? machineIndex.find(s["machine"].get<std::string>()) : machineIndex.end();
                if (it == machineIndex.end())
                    errors.push_back(at + ".machine: no state machine of that name");
                else
                    st.machine = it->second;
            }
            if (s.contains("behaviours")) behaviours(s["behaviours"], st.behaviours, at + ".behaviours");
            if (s.contains("transitions")) transitions(s["transitions"], st.transitions, at + ".transitions", false);
        }
        // Follows the states' second pass, because finding and checking a default state needs each
        // state's machine index.
        if (j.contains("machines") && j["machines"].is_array())
            for (std::size_t i = 0; i < j["machines"].size(); ++i) {
                const Json& m = j["machines"][i];
                if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) continue;
                const std::string at = "machines[" + m["name"].get<std::string>() + "]";
                checkKeys(m, {"name", "defaultState", "behaviours"}, at, errors);
                // Looked up by name and not by i: entries refused earlier have no machine, so when
                // entry 0 was refused, entry 1 is machine 0. The name is sure to be in the map, as
                // the same test let it in before.
                AnimatorStateMachine& machine = c.machines[std::size_t(machineIndex[m["name"].get<std::string>()])];
                const int index = int(&machine - c.machines.data());
                // A named default is looked up directly. Otherwise the first state in the list
                // that belongs to this machine is taken, and the loop stops as soon as one is
                // found.
                if (m.contains("defaultState") && m["defaultState"].is_string())
                    machine.defaultState = c.findState(m["defaultState"].get<std::string>());
                else
                    for (std::size_t s = 0; s < c.states.size() && machine.defaultState < 0; ++s)
                        if (c.states[s].machine == index) machine.defaultState = int(s);
                // The test for -1 comes first because it guards the index after it. It catches an
                // unknown name and a machine with no states; the second half catches a state of
                // another machine.
                if (machine.defaultState < 0 || c.states[std::size_t(machine.defaultState)].machine != index)
                    errors.push_back(at + ".defaultState: expected a state of this machine");
                if (m.contains("behaviours")) behaviours(m["behaviours"], machine.behaviours, at + ".behaviours");
            }
        if (j.contains("anyState")) transitions(j["anyState"], c.anyState, "anyState", true);
        // Transitions into a machine go to its default state.
        auto resolve = [this](std::vector<AnimatorTransition>& list) {
            // Undoes the packing done in target(): -4 gives -2 + 4 = machine 2. Run only after the
            // loop over the machines, which sets their default states. A machine left without one
            // yields -1, and its fault has been noted by then.
            for (auto& t : list)
                if (t.to <= -2) t.to = c.machines[std::size_t(-2 - t.to)].defaultState;
        };
        for (auto& s : c.states) resolve(s.transitions);
        resolve(c.anyState);
        // When absent, the controller keeps the default state it started with. A wrong name notes
        // a fault and does not store the -1.
        if (j.contains("defaultState")) {
            const int d = j["defaultState"].is_string() ? c.findState(j["defaultState"].get<std::string>()) : -1;
            if (d < 0)
                errors.push_back("defaultState: expected the name of a state");
            else
                c.defaultState = d;
        }
    }
};

}  // namespace

// Adds faults to `errors` without clearing it and may leave `out` half read, so callers pass an
// empty list and use the controller only if it is still empty.
void readController(const Json& j, AnimatorController& out, const ControllerReadEnv& env,
                    std::vector<std::string>& errors) {
    Reader{out, env, errors, {}}.read(j);
}

std::shared_ptr<AnimatorController> loadController(const std::filesystem::path& contentDir, const std::string& name,
                                                   const ControllerReadEnv& env, std::string& error) {
    const auto file = contentDir / "anim" / (name + ".controller.json");
    std::error_code ec;
    // The overload with an error code returns false on a failed lookup instead of throwing, so
    // that too ends in this message.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "animator controller \"" + name + "\": no file " + file.string();
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, doc, error)) return nullptr;
    auto c = std::make_shared<AnimatorController>();
    c->name = name;
    std::vector<std::string> errors;
    readController(doc, *c, env, errors);
    if (errors.empty()) return c;
    // Clears what the caller had in `error`, then joins the faults with "; ", repeating the file
    // and controller name for each so that any one of them can be understood alone.
    error.clear();
    for (const auto& e : errors)
        error += (error.empty() ? "" : "; ") + file.string() + ": controller \"" + name + "\": " + e;
    return nullptr;
}

// Takes null for no controller, an object for one that belongs to this field, or a string for a
// named asset. Faults go to the load context, not to a return value.
void Codec<std::shared_ptr<AnimatorController>>::read(const Json& j, std::shared_ptr<AnimatorController>& out,
                                                      LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_object()) {
        auto c = std::make_shared<AnimatorController>();
        c->name = ctx.objectPath() + " (inline controller)";
        std::vector<std::string> errors;
        // The context's world is passed on, so behaviours of an inline controller can have fields.
        readController(j, *c, ControllerReadEnv{ctx.assets(), &ctx.world()}, errors);
        for (const auto& e : errors) ctx.error("controller: " + e);
        // With faults `out` keeps its earlier value; a half-read controller is not handed over.
        if (errors.empty()) out = std::move(c);
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a controller name, an inline controller or null, got ") + codec::jsonKind(j));
        return;
    }
    if (!ctx.assets()) {
        ctx.error("no asset store to load controller \"" + j.get<std::string>() + "\"");
        return;
    }
    std::string error;
    // Here `out` is assigned before the check, so a failed lookup leaves it null.
    out = ctx.assets()->get<AnimatorController>(j.get<std::string>(), error);
    if (!out) ctx.error(error);
}

// Takes the same three forms as the controller field. Unlike an inline controller, a faulty inline
// clip sets `out` to null, since parseClip's result is assigned directly.
void Codec<std::shared_ptr<AnimationClip>>::read(const Json& j, std::shared_ptr<AnimationClip>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_object()) {
        std::string error;
        // The object's path serves as the clip's name unless the JSON gives one, so messages show
        // which object the clip is on.
        out = parseClip(ctx.objectPath() + " (inline clip)", j, error, ctx.assets());
        if (!out) ctx.error(error);
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a clip name, an inline clip or null, got ") + codec::jsonKind(j));
        return;
    }
    if (!ctx.assets()) {
        ctx.error("no asset store to load clip \"" + j.get<std::string>() + "\"");
        return;
    }
    std::string error;
    out = ctx.assets()->get<AnimationClip>(j.get<std::string>(), error);
    if (!out) ctx.error(error);
}

}  // namespace hb
