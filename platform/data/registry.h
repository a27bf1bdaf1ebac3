// Registry — reflection of component types, plain records and enumerations.
//
// Each component type registers once, in a static `reflect` next to its class:
//
//   void Door::reflect(TypeBuilder<Door>& t) {
//       t.field("openAngle", &Door::openAngle)      // designer-set fields, in declaration order
//        .op("Open", &Door::Open)                   // operations data may call by name
//        .op("Lock", &Door::Lock);                  // (no argument, or int/float/bool/string)
//   }
//   registry.component<Door>("Door");
//
// A count or index gives its range: `t.field("Items", &VehicleSelection::Items, Range{0, 1000})`.
// A public field that is not scene data is marked so in `reflect`, with the reason in a
// comment: `t.codeOnly("animator", &Button::animator)`. The content check fails on a class
// with a `reflect` that no registration function registers, and on a public field of a
// reflected class that is neither a field nor code-only (registryFaults below).
//
// Defaults are the class's own member initialisers. Plain records register the same way
// with registry.record<T>("Name"), enumerations with their names and fixed numbers.
// The scene loader talks to the registry only; a field of a type it cannot read fails
// to compile. Field values in data: numbers, strings, [x,y,z] vectors, enum names or
// numbers, "@id" object references (also a component of that object, by type), asset
// names, template names, handler bindings and records as JSON objects.
#pragma once

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/data/assets.h"
#include "platform/data/load_context.h"

namespace hb {

using Json = nlohmann::json;

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* object)> write;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<std::string> codeOnly;  // public fields set from code only, never from data
    ComponentKind* kind = nullptr;      // components only
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::shared_ptr<void>()> createRecord;  // records only
    std::vector<std::function<void(const void* object, LoadContext& ctx)>> checks;
    const FieldInfo* field(std::string_view fieldName) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
    const std::string* nameOf(int value) const;
    std::optional<int> valueOf(std::string_view valueName) const;
};

class Registry;

// Reads and writes one field type. Specialised below for every supported type.
template <class T, class = void>
struct Codec;

// The whole numbers a field of scene data may hold, declared with the field for counts,
// indices and whatever code adds to or steps from: `t.field("Items", &C::Items, Range{0, 1000})`.
// A value outside is a load fault at its file, object and field (so the content check
// reports it), and the field keeps its default.
struct Range {
    long long min;
    long long max;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& field(const char* name, F C::*member) {
        info_.fields.push_back(
            {name,
             [member](void* o, const Json& j, LoadContext& ctx) {
                 Codec<F>::read(j, static_cast<C*>(o)->*member, ctx);
             },
             [member](const void* o) { return Codec<F>::write(static_cast<const C*>(o)->*member); }});
        return *this;
    }

    template <class F>
    requires std::is_integral_v<F> TypeBuilder& field(const char* name, F C::*member, Range range) {
        info_.fields.push_back(
            {name,
             [member, range](void* o, const Json& j, LoadContext& ctx) {
                 F value = static_cast<C*>(o)->*member;
                 const std::size_t faults = ctx.errors().size();
                 Codec<F>::read(j, value, ctx);
                 if (ctx.errors().size() != faults) return;
                 if (std::cmp_less(value, range.min) || std::cmp_greater(value, range.max)) {
                     ctx.error("must be from " + std::to_string(range.min) + " to " + std::to_string(range.max) +
                               ", got " + std::to_string(value));
                     return;
                 }
                 static_cast<C*>(o)->*member = value;
             },
             [member](const void* o) { return Codec<F>::write(static_cast<const C*>(o)->*member); }});
        return *this;
    }

    // A public field that code sets and scene data never does (also one of a base class).
    template <class F, class B>
    requires std::is_base_of_v<B, C> TypeBuilder& codeOnly(const char* name, F B::*) {
        info_.codeOnly.push_back(name);
        return *this;
    }

    TypeBuilder& op(const char* name, void (C::*fn)()) {
        requireKind().operations.push_back(
            {name, OpArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeBuilder& op(const char* name, void (C::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        OpArgKind kind;
        if constexpr (std::is_same_v<Arg, bool>)
            kind = OpArgKind::Bool;
        else if constexpr (std::is_same_v<Arg, float> || std::is_same_v<Arg, double>)
            kind = OpArgKind::Float;
        else if constexpr (std::is_same_v<Arg, std::string>)
            kind = OpArgKind::String;
        else {
            static_assert(std::is_integral_v<Arg> || std::is_enum_v<Arg>,
                          "operation argument: int, float, bool or string");
            kind = OpArgKind::Int;
        }
        requireKind().operations.push_back(
            {name, kind, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(argAs<Arg>(a)); }});
        return *this;
    }
    // A check that runs when a build is complete (faults a level would hit later).
    TypeBuilder& check(std::function<void(const C&, LoadContext&)> fn) {
        info_.checks.push_back([fn](const void* o, LoadContext& ctx) { fn(*static_cast<const C*>(o), ctx); });
        return *this;
    }

private:
    template <class Arg>
    static Arg argAs(const OpArg& a) {
        if constexpr (std::is_same_v<Arg, bool>) {
            if (auto* b = std::get_if<bool>(&a)) return *b;
            if (auto* i = std::get_if<int>(&a)) return *i != 0;
            return false;
        } else if constexpr (std::is_same_v<Arg, float> || std::is_same_v<Arg, double>) {
            if (auto* f = std::get_if<float>(&a)) return Arg(*f);
            if (auto* i = std::get_if<int>(&a)) return Arg(*i);
            return 0;
        } else if constexpr (std::is_same_v<Arg, std::string>) {
            if (auto* s = std::get_if<std::string>(&a)) return *s;
            return {};
        } else {
            if (auto* i = std::get_if<int>(&a)) return static_cast<Arg>(*i);
            if (auto* f = std::get_if<float>(&a)) return static_cast<Arg>(int(*f));
            return static_cast<Arg>(0);
        }
    }
    ComponentKind& requireKind() { return *info_.kind; }
    TypeInfo& info_;
};

class Registry {
public:
    static Registry& global();

    template <class C>
    void component(const char* name) {
        if (componentByType(typeid(C))) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(C);
        ComponentKind& kind = kindOf<C>();
        kind.name = name;
        kind.operations.clear();
        info->kind = &kind;
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
        TypeBuilder<C> builder(*info);
        C::reflect(builder);
        components_.push_back(std::move(info));
    }
    template <class R>
    void record(const char* name) {
        if (recordByType(typeid(R))) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(R);
        info->createRecord = [] { return std::shared_ptr<void>(std::make_shared<R>()); };
        TypeBuilder<R> builder(*info);
        R::reflect(builder);
        records_.push_back(std::move(info));
    }
    template <class E>
    void enumeration(const char* name, std::vector<std::pair<std::string, int>> values) {
        enums_[typeid(E)] = EnumInfo{name, std::move(values)};
    }

    const TypeInfo* componentType(std::string_view name) const;
    const TypeInfo* componentByType(std::type_index type) const;
    const TypeInfo* recordByType(std::type_index type) const;
    const EnumInfo* enumByType(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeInfo>>& components() const { return components_; }
    const std::vector<std::unique_ptr<TypeInfo>>& records() const { return records_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> components_;
    std::vector<std::unique_ptr<TypeInfo>> records_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

// A class with a `reflect`, as its header declares it: made from the sources at build
// time (scripts/reflected_sources.py), so that the content check can compare.
struct ReflectedClass {
    std::type_index type;
    const char* name;
    const char* header;
    std::vector<const char*> publicFields;  // its own and its bases', in declaration order
};
// The table made from the game's headers (linked into the game only).
const std::vector<ReflectedClass>& reflectedClasses();
// One line per reflected class that is not registered, and per public field of a
// registered one that is neither a field nor marked code-only.
std::vector<std::string> registryFaults(const Registry& registry, const std::vector<ReflectedClass>& classes);

// The registered name of an enumeration value, or its number in decimal.
template <class E>
std::string enumName(E value) {
    const EnumInfo* info = Registry::global().enumByType(typeid(E));
    if (info)
        if (const std::string* n = info->nameOf(int(value))) return *n;
    return std::to_string(int(value));
}

// The values of every field of a component or record, in declaration order.
Json writeFields(const TypeInfo& type, const void* object);
// Reads `fields` (a JSON object) into `object`; unknown names are faults.
void readFields(const TypeInfo& type, void* object, const Json& fields, LoadContext& ctx);

// ------------------------------------------------------------------ codecs

namespace codec {
const char* jsonKind(const Json& j);
// A JSON integer that fits an int (a huge unsigned one does not, though it reads as
// a small negative long long).
bool intValue(const Json& j, int& out);
// A JSON number that is finite as a float (1e39 is finite as a double only).
bool floatValue(const Json& j, float& out);
void readEnum(const EnumInfo* info, const std::string& enumLabel, const Json& j, int& out, LoadContext& ctx);
GameObject* resolveObject(const Json& j, LoadContext& ctx, bool& isNull);
// "@" and the object's path (built so that g++ 12 at -O2 sees no overlapping copy).
inline std::string objectRef(const GameObject& o) {
    std::string ref = o.path();
    ref.insert(ref.begin(), '@');
    return ref;
}
void readRecord(std::type_index type, void* out, const Json& j, LoadContext& ctx);
Json writeRecord(std::type_index type, const void* in);
template <class V>
void readVec(const Json& j, V& out, LoadContext& ctx) {
    constexpr int n = V::length();
    if (!j.is_array() || int(j.size()) != n) {
        ctx.error("expected an array of " + std::to_string(n) + " numbers, got " + jsonKind(j));
        return;
    }
    V value = out;
    for (int i = 0; i < n; ++i) {
        if (!floatValue(j[std::size_t(i)], value[i])) {
            ctx.error("expected an array of " + std::to_string(n) + " finite numbers");
            return;
        }
    }
    out = value;
}
}  // namespace codec

template <>
struct Codec<bool> {
    static void read(const Json& j, bool& out, LoadContext& ctx) {
        if (j.is_boolean())
            out = j.get<bool>();
        else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
            out = j.get<long long>() == 1;
        else
            ctx.error(std::string("expected true or false, got ") + codec::jsonKind(j));
    }
    static Json write(bool v) { return v; }
};

template <>
struct Codec<int> {
    static void read(const Json& j, int& out, LoadContext& ctx) {
        if (!codec::intValue(j, out))
            ctx.error(std::string("expected a 32-bit integer, got ") + (j.is_number() ? j.dump() : codec::jsonKind(j)));
    }
    static Json write(int v) { return v; }
};

template <>
struct Codec<float> {
    static void read(const Json& j, float& out, LoadContext& ctx) {
        if (!codec::floatValue(j, out))
            ctx.error(std::string("expected a finite number, got ") + (j.is_number() ? j.dump() : codec::jsonKind(j)));
    }
    static Json write(float v) { return v; }
};

template <>
struct Codec<std::string> {
    static void read(const Json& j, std::string& out, LoadContext& ctx) {
        if (j.is_string())
            out = j.get<std::string>();
        else
            ctx.error(std::string("expected a string, got ") + codec::jsonKind(j));
    }
    static Json write(const std::string& v) { return v; }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static void read(const Json& j, V& out, LoadContext& ctx) { codec::readVec(j, out, ctx); }
    static Json write(const V& v) {
        Json a = Json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct Codec<glm::quat> {
    static void read(const Json& j, glm::quat& out, LoadContext& ctx) {
        glm::vec3 e(0);
        const std::size_t before = ctx.errors().size();
        codec::readVec(j, e, ctx);
        if (ctx.errors().size() == before) out = quatFromEuler(e);
    }
    static Json write(const glm::quat& q) { return Codec<glm::vec3>::write(eulerFromQuat(q)); }
};

template <class T>
struct Codec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.error(std::string("expected a list, got ") + codec::jsonKind(j));
            return;
        }
        out.assign(j.size(), T{});  // sized once: deferred fix-ups keep pointers into it
        const std::string field = ctx.field();
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.setField(field + "[" + std::to_string(i) + "]");
            Codec<T>::read(j[i], out[i], ctx);
        }
        ctx.setField(field);
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
};

template <>
struct Codec<Handle<GameObject>> {
    static void read(const Json& j, Handle<GameObject>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@') {
            ctx.error("expected an object reference \"@id\" or null");
            return;
        }
        ctx.defer([&out, j](LoadContext& c) {
            bool isNull = false;
            out = codec::resolveObject(j, c, isNull);
        });
    }
    static Json write(const Handle<GameObject>& h) {
        if (GameObject* o = h.get()) return codec::objectRef(*o);
        return nullptr;
    }
};

// A component reference: "@id" names the object; its first component of type T is used.
template <class T>
struct Codec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, Handle<T>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string() || j.get<std::string>().empty() || j.get<std::string>()[0] != '@') {
            ctx.error("expected a reference \"@id\" to an object with the component, or null");
            return;
        }
        ctx.defer([&out, j](LoadContext& c) {
            bool isNull = false;
            GameObject* o = codec::resolveObject(j, c, isNull);
            if (!o) return;
            T* t = o->getComponent<T>();
            if (!t) {
                c.error("object " + j.get<std::string>() + " has no " + kindOf<T>().name + " component");
                return;
            }
            out = t;
        });
    }
    static Json write(const Handle<T>& h) {
        if (T* t = h.get()) return codec::objectRef(t->gameObject());
        return nullptr;
    }
};

// An asset by name, from the asset store.
template <class A>
struct Codec<std::shared_ptr<A>> {
    static void read(const Json& j, std::shared_ptr<A>& out, LoadContext& ctx) {
        if (j.is_null()) {
            out = nullptr;
            return;
        }
        if (!j.is_string()) {
            ctx.error(std::string("expected an asset name, got ") + codec::jsonKind(j));
            return;
        }
        if (!ctx.assets()) {
            ctx.error("no asset store to load \"" + j.get<std::string>() + "\"");
            return;
        }
        std::string error;
        out = ctx.assets()->get<A>(j.get<std::string>(), error);
        if (!out) ctx.error(error);
    }
    static Json write(const std::shared_ptr<A>& a) {
        if (!a) return nullptr;
        if constexpr (requires { a->name; })
            return a->name;
        else
            return "?";
    }
};

// Enumerations (by name or number) and registered records (as JSON objects).
template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T> || (std::is_class_v<T> && requires(TypeBuilder<T>& b) {
    T::reflect(b); })>> {
    static void read(const Json& j, T& out, LoadContext& ctx) {
        if constexpr (std::is_enum_v<T>) {
            int v = int(out);
const std::size_t before = ctx.errors().size();
codec::readEnum(Registry::global().enumByType(typeid(T)), typeid(T).name(), j, v, ctx);
if (ctx.errors().size() == before) out = static_cast<T>(v);
}  // namespace hb
else {
    codec::readRecord(typeid(T), &out, j, ctx);
}
}
static Json write(const T& v) {
    if constexpr (std::is_enum_v<T>) {
        // A value without a registered name is written as its number, which reads back.
        if (const EnumInfo* info = Registry::global().enumByType(typeid(T)))
            if (const std::string* n = info->nameOf(int(v))) return *n;
        return int(v);
    } else {
        return codec::writeRecord(typeid(T), &v);
    }
}
}
;

}  // namespace hb
