/*
 * Finds registered types and carries values between JSON and C++ objects. readFields matches each
 * JSON key to a FieldInfo and calls its reader, which the header's templates built around a codec.
 * For a record field that codec comes back through readRecord into readFields, so nested data is
 * read by recursion. Faults are collected in the LoadContext instead of ending the read, and the
 * context's current field tells where each arose.
 */
#include "platform/data/registry.h"

#include <algorithm>

#include "platform/core/world.h"

namespace hb {

// Constructed on first use, so registration code that runs during static initialisation finds it
// ready.
Registry& Registry::global() {
    static Registry r;
    return r;
}

const FieldInfo* TypeInfo::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

// When several names share a value the first listed one is returned, so that is the name written
// out, though each of them can be read.
const std::string* EnumInfo::nameOf(int value) const {
    for (const auto& [n, v] : values)
        if (v == value) return &n;
    return nullptr;
}

std::optional<int> EnumInfo::valueOf(std::string_view valueName) const {
    for (const auto& [n, v] : values)
        if (n == valueName) return v;
    return std::nullopt;
}

// The list owns its entries through unique_ptr, so the returned pointer stays valid when later
// registrations grow the vector.
const TypeInfo* Registry::componentType(std::string_view name) const {
    for (const auto& t : components_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* Registry::componentByType(std::type_index type) const {
    for (const auto& t : components_)
        if (t->type == type) return t.get();
    return nullptr;
}

const TypeInfo* Registry::recordByType(std::type_index type) const {
    for (const auto& t : records_)
        if (t->type == type) return t.get();
    return nullptr;
}

const EnumInfo* Registry::enumByType(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

std::vector<std::string> registryFaults(const Registry& registry, const std::vector<ReflectedClass>& classes) {
    std::vector<std::string> faults;
    for (const ReflectedClass& c : classes) {
        const TypeInfo* info = registry.componentByType(c.type);
        if (!info) info = registry.recordByType(c.type);
        if (!info) {
            faults.push_back(std::string(c.header) + ": " + c.name +
                             " has a reflect but no registration function registers it");
            // An unregistered class gives this one fault; without its TypeInfo the fields cannot
            // be checked.
            continue;
        }
        for (const char* field : c.publicFields) {
            const bool codeOnly =
                std::find(info->codeOnly.begin(), info->codeOnly.end(), field) != info->codeOnly.end();
            if (!codeOnly && !info->field(field))
                faults.push_back(std::string(c.header) + ": " + c.name + "." + field +
                                 ": a public field that is neither read from scene data nor marked code-only");
        }
    }
    return faults;
}

Json writeFields(const TypeInfo& type, const void* object) {
    Json out = Json::object();
    for (const auto& f : type.fields) out[f.name] = f.write(object);
    return out;
}

void readFields(const TypeInfo& type, void* object, const Json& fields, LoadContext& ctx) {
    if (!fields.is_object()) {
        ctx.error(std::string("fields of ") + type.name + " must be an object, got " + codec::jsonKind(fields));
        return;
    }
    const std::string outer = ctx.field();
    for (const auto& [key, value] : fields.items()) {
        // With `outer` empty, key "openAngle" of type Door gives "Door.openAngle"; inside a
        // record, "AudioSource.outputAudioMixerGroup" and key "audioMixer" give
        // "AudioSource.outputAudioMixerGroup.audioMixer".
        ctx.setField((outer.empty() ? type.name : outer) + "." + key);
        const FieldInfo* f = type.field(key);
        if (!f) {
            ctx.error("no such field of " + type.name);
            // Reading goes on, so one pass reports every unknown key; fields that the data leaves
            // out keep the value they had.
            continue;
        }
        f->read(object, value, ctx);
    }
    // Puts the enclosing place back, or later faults of the caller would be reported under the
    // last key read here.
    ctx.setField(outer);
}

namespace codec {

const char* jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

bool intValue(const Json& j, int& out) {
    if (j.is_number_unsigned()) {
        // The limit is tested while the value is still unsigned: 2147483647 passes and 2147483648
        // fails.
        if (j.get<unsigned long long>() > unsigned(std::numeric_limits<int>::max())) return false;
        out = int(j.get<unsigned long long>());
        return true;
    }
    // A number written as 3.0 is a float to the JSON library and is refused here.
    if (!j.is_number_integer()) return false;
    const long long v = j.get<long long>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = int(v);
    return true;
}

bool floatValue(const Json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    // Tested as a double before narrowing, because converting a value beyond float's range is
    // undefined behaviour.
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// `info` is null for an enumeration that was never registered: every name is then a fault, while a
// number passes if it fits an int. `out` changes only on success.
void readEnum(const EnumInfo* info, const std::string& enumLabel, const Json& j, int& out, LoadContext& ctx) {
    const std::string label = info ? info->name : enumLabel;
    if (j.is_string()) {
        if (info)
            if (auto v = info->valueOf(j.get<std::string>())) {
                out = *v;
                return;
            }
        ctx.error("\"" + j.get<std::string>() + "\" is not a value of " + label);
        return;
    }
    if (j.is_number_integer()) {
        int v = 0;
        if (!intValue(j, v)) {
            ctx.error(j.dump() + " is out of range for " + label);
            return;
        }
        if (info && !info->nameOf(v)) {
            ctx.error(std::to_string(v) + " is not a value of " + label);
            return;
        }
        out = v;
        return;
    }
    ctx.error("expected a value of " + label + " (name or number), got " + jsonKind(j));
}

// A `j` that is not null must be a string starting with "@", which the handle codecs check before
// they defer this call; "@levels" looks up the id "levels". Ids of this build win over paths in
// the world.
GameObject* resolveObject(const Json& j, LoadContext& ctx, bool& isNull) {
    isNull = j.is_null();
    if (isNull) return nullptr;
    const std::string ref = j.get<std::string>();
    const std::string id = ref.substr(1);
    GameObject* o = ctx.objectById(id);
    if (!o) o = ctx.world().findByPath(id);  // a path to an object of an earlier scene (kept objects)
    // Objects of this build are exempt from the kept-only rule. For others the root is asked,
    // since surviving a scene load is decided for a whole tree.
    if (o && ctx.keptOnly() && !ctx.objectById(id) && !o->transform().root().gameObject().persistent()) o = nullptr;
    if (!o) ctx.error("reference " + ref + " names no object");
    return o;
}

void readRecord(std::type_index type, void* out, const Json& j, LoadContext& ctx) {
    const TypeInfo* info = Registry::global().recordByType(type);
    if (!info) {
        ctx.error(std::string("record type ") + type.name() + " is not registered");
        return;
    }
    readFields(*info, out, j, ctx);
}

// An unregistered record type is written as null, whereas reading one records a fault.
Json writeRecord(std::type_index type, const void* in) {
    const TypeInfo* info = Registry::global().recordByType(type);
    return info ? writeFields(*info, in) : Json(nullptr);
}

}  // namespace codec
}  // namespace hb
