/*
 * Reads handlers from data, checks them against the finished build and calls them when an event
 * fires. Reading stores the names at once but defers the checks of target, component, operation
 * and argument, since the target may not exist yet. A call looks the component and operation up by
 * name again, so it returns false when one of them is gone.
 */
#include "platform/data/binding.h"

#include "platform/core/world.h"
#include "platform/data/registry.h"

namespace hb {

bool callBinding(const Binding& b, const OpArg& eventValue) {
    GameObject* o = b.target.get();
    if (!o) return false;
    Component* c = o->getComponentByName(b.component);
    if (!c) return false;
    const Operation* op = c->kind().findOperation(b.operation);
    if (!op) return false;
    // The event's value is not checked against the operation's kind here; operations made by
    // TypeBuilder convert it, so a float 2.7 reaches an int operation as 2.
    op->call(*c, b.dynamic ? eventValue : b.arg);
    return true;
}

void callBindings(const std::vector<Binding>& bindings, const OpArg& eventValue) {
    // Copy: a handler may change the list (a scene load, a panel rebuilt).
    const std::vector<Binding> copy = bindings;
    // The result is ignored, so a binding that cannot be called does not stop the ones after it.
    for (const auto& b : copy) callBinding(b, eventValue);
}

namespace {
// Sets `out` only when the JSON value suits the operation: 3 fits both Int and Float, 3.0 fits
// Float only, and None takes nothing but null.
bool argFits(const Json& a, OpArgKind kind, OpArg& out) {
    switch (kind) {
        case OpArgKind::None:
            return a.is_null();
        case OpArgKind::Int: {
            int v = 0;
            if (!codec::intValue(a, v)) return false;
            out = v;
            return true;
        }
        case OpArgKind::Float: {
            float v = 0;
            if (!codec::floatValue(a, v)) return false;
            out = v;
            return true;
        }
        case OpArgKind::Bool:
            if (!a.is_boolean()) return false;
            out = a.get<bool>();
            return true;
        case OpArgKind::String:
            if (!a.is_string()) return false;
            out = a.get<std::string>();
            return true;
    }
    return false;
}
}  // namespace

void Codec<Binding>::read(const Json& j, Binding& out, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("op")) {
        ctx.error("a handler needs \"target\", \"component\" and \"op\"");
        return;
    }
    for (const auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "op" && key != "arg") {
            ctx.error("unknown handler key \"" + key + "\"");
            return;
        }
    if (!j["component"].is_string() || !j["op"].is_string()) {
        ctx.error("handler \"component\" and \"op\" must be strings");
        return;
    }
    out.component = j["component"].get<std::string>();
    out.operation = j["op"].get<std::string>();
    // Only the key's absence makes a handler dynamic; "arg": null counts as a fixed argument.
    out.dynamic = !j.contains("arg");
    Codec<Handle<GameObject>>::read(j["target"], out.target, ctx);
    const Json arg = j.contains("arg") ? j["arg"] : Json();
    // The handle's codec takes null without a fault, so it is noted here for the fix-up to report.
    const bool noTarget = j["target"].is_null();
    // Pass 1, because the target handle is filled by a deferred fix-up of its own that must run
    // first. `arg` is captured by copy, but `out` by reference, so the Binding must not move until
    // the fix-ups have run.
    ctx.defer(
        [&out, arg, noTarget](LoadContext& c) {
            GameObject* o = out.target.get();
            if (!o) {
                // A reference that named no object has had its error already.
                if (noTarget) c.error("handler has no target");
                return;
            }
            Component* comp = o->getComponentByName(out.component);
            if (!comp) {
                c.error("handler target " + o->path() + " has no " + out.component + " component");
                return;
            }
            const Operation* op = comp->kind().findOperation(out.operation);
            if (!op) {
                c.error(out.component + " has no operation \"" + out.operation + "\"");
                return;
            }
            if (!out.dynamic && !argFits(arg, op->arg, out.arg))
                c.error("argument " + arg.dump() + " does not fit " + out.component + "." + out.operation);
        },
        1);
}

Json Codec<Binding>::write(const Binding& b) {
    Json j{{"target", Codec<Handle<GameObject>>::write(b.target)}, {"component", b.component}, {"op", b.operation}};
    if (!b.dynamic)
        std::visit(
            [&](const auto& v) {
                // A monostate argument, as "arg": null leaves it, writes no key.
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j["arg"] = v;
            },
            b.arg);
    return j;
}

}  // namespace hb
