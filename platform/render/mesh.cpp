/*
 * Builds meshes three ways: generated primitives, files found by name, and objects written inline
 * in scene data. The shape functions append through Builder, which keeps the vertex arrays in step
 * and sorts out winding, and makePrimitive adds the bounds. readMesh parses JSON for both loadMesh
 * and the codec, then checks the arrays against each other before it derives bounds and missing
 * normals. Spheres and capsules carry a chain of coarser meshes, which meshForSize walks to pick
 * one for a given height in pixels.
 */
#include "platform/render/mesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/core/log.h"
#include "platform/data/assets.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/render/gltf.h"

namespace hb {

bool Bounds::contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Works on the two corners and turns them back into centre and half-size: a box from 0 to 2 on an
// axis, given 6, gets centre 3 and extent 3.
void Bounds::encapsulate(const glm::vec3& p) {
    const glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starts from a real vertex and not from zero, so a mesh lying away from the origin does not
    // get a box stretched to it.
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (const glm::vec3& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
}

void Mesh::recalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0));
    // Indices must already be in range, as nothing is checked here. The `t + 2` bound leaves out
    // an incomplete last triangle.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const glm::vec3 n = glm::cross(vertices[std::size_t(b)] - vertices[std::size_t(a)],
                                       vertices[std::size_t(c)] - vertices[std::size_t(a)]);
        // The cross product is left at its full length, twice the triangle's area, so larger
        // triangles weigh more in a shared vertex's normal.
        for (int i : {a, b, c}) normals[std::size_t(i)] += n;
    }
    for (glm::vec3& n : normals) {
        const float len = glm::length(n);
        // A vertex in no triangle, or whose normals cancel out, would divide by zero; it gets
        // straight up.
        n = len > 0 ? n / len : glm::vec3(0, 1, 0);
    }
}

void Mesh::clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    uv2.clear();
    tangents.clear();
    triangles.clear();
    boneIndices.clear();
    boneWeights.clear();
    bindposes.clear();
    bounds = {};
    coarser.reset();
    coarserBelow = 0;
}

namespace {

// Adds position, normal and texture coordinate together, so the three arrays share one index.
// Callers add vertices first, since tri reads their normals to decide the winding.
struct Builder {
    Mesh& m;
    int add(glm::vec3 p, glm::vec3 n, glm::vec2 t) {
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        return int(m.vertices.size()) - 1;
    }
    // Winding: the front face is the one whose cross(b−a, c−a) points along the normals
    // (clockwise seen from the front in the left-handed frame of phone engines).
    void tri(int a, int b, int c) {
        const glm::vec3 A = m.vertices[std::size_t(a)], B = m.vertices[std::size_t(b)], C = m.vertices[std::size_t(c)];
        const glm::vec3 cr = glm::cross(B - A, C - A);
        if (glm::length(cr) < 1e-9f) return;  // pole slivers
        const glm::vec3 n = m.normals[std::size_t(a)] + m.normals[std::size_t(b)] + m.normals[std::size_t(c)];
        // Swapping two corners turns the triangle over, so the shape functions can pass corners in
        // either order.
        if (glm::dot(cr, n) < 0) std::swap(b, c);
        m.triangles.insert(m.triangles.end(), {a, b, c});
    }
    void quad(int a, int b, int c, int d) {  // a b / c d
        tri(a, b, d);
        tri(a, d, c);
    }
};

// Latitude-longitude sphere of radius 0.5; `halfHeight` pulls the hemispheres apart (capsule).
void roundShape(Mesh& m, float halfHeight, int rings = 16, int segments = 24) {
    Builder b{m};
    std::vector<int> prev, cur;
    // A capsule repeats the equator ring: one copy for each hemisphere.
    const int ringCount = halfHeight > 0 ? rings + 1 : rings;
    for (int i = 0; i <= ringCount; ++i) {
        // With 16 rings a capsule has steps 0 to 17: step 8 is the equator raised by halfHeight,
        // step 9 the same equator lowered by it, and step 17 maps to ring 16, the bottom pole. The
        // quads between steps 8 and 9 form the straight wall.
        const int ri = halfHeight > 0 && i > rings / 2 ? i - 1 : i;
        const float phi = glm::pi<float>() * float(ri) / float(rings);
        const float shift = halfHeight > 0 ? (i <= rings / 2 ? halfHeight : -halfHeight) : 0.0f;
        cur.clear();
        // One vertex more than there are segments: the last lies on the first, but with u 1 in
        // place of 0, so the texture does not run backwards across the seam.
        for (int j = 0; j <= segments; ++j) {
            const float theta = glm::two_pi<float>() * float(j) / float(segments);
            const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
            const glm::vec3 p = n * 0.5f + glm::vec3(0, shift, 0);
            cur.push_back(b.add(p, n, {float(j) / float(segments), 1.0f - float(i) / float(ringCount)}));
        }
        // On the first ring sin(phi) is 0 and its vertices coincide, so one triangle of each quad
        // below it has no area and tri skips it.
        if (!prev.empty())
            for (int j = 0; j < segments; ++j)
                b.quad(prev[std::size_t(j)], prev[std::size_t(j) + 1], cur[std::size_t(j)], cur[std::size_t(j) + 1]);
        prev = cur;
    }
}

// Radius 0.5 and height 2, from y -1 to 1. The caps get vertices of their own because their
// normals differ from the wall's; shared ones would shade the rim as if rounded.
void cylinder(Mesh& m) {
    const int segments = 24;
    Builder b{m};
    std::vector<int> top, bottom;
    for (int j = 0; j <= segments; ++j) {
        const float theta = glm::two_pi<float>() * float(j) / float(segments);
        const glm::vec3 n(std::cos(theta), 0, std::sin(theta));
        const float u = float(j) / float(segments);
        top.push_back(b.add(n * 0.5f + glm::vec3(0, 1, 0), n, {u, 1}));
        bottom.push_back(b.add(n * 0.5f - glm::vec3(0, 1, 0), n, {u, 0}));
    }
    for (int j = 0; j < segments; ++j)
        b.quad(top[std::size_t(j)], top[std::size_t(j) + 1], bottom[std::size_t(j)], bottom[std::size_t(j) + 1]);
    for (float y : {1.0f, -1.0f}) {
        const glm::vec3 n(0, y, 0);
        const int centre = b.add({0, y, 0}, n, {0.5f, 0.5f});
        std::vector<int> ring;
        for (int j = 0; j <= segments; ++j) {
            const float theta = glm::two_pi<float>() * float(j) / float(segments);
            const glm::vec2 c(std::cos(theta), std::sin(theta));
            ring.push_back(b.add({c.x * 0.5f, y, c.y * 0.5f}, n, c * 0.5f + 0.5f));
        }
        for (int j = 0; j < segments; ++j) b.tri(centre, ring[std::size_t(j)], ring[std::size_t(j) + 1]);
    }
}

// Four vertices for each face, 24 in all, so that every face keeps its flat normal.
void cube(Mesh& m) {
    Builder b{m};
    const glm::vec3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : axes) {
        // u must not be parallel to n, or the cross product below would be zero; hence x for the
        // top and bottom faces and y for the others.
        const glm::vec3 u = std::abs(n.y) > 0 ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * 0.5f;
        const int a = b.add(c - u * 0.5f - v * 0.5f, n, {0, 0});
        const int bb = b.add(c + u * 0.5f - v * 0.5f, n, {1, 0});
        const int cc = b.add(c - u * 0.5f + v * 0.5f, n, {0, 1});
        const int d = b.add(c + u * 0.5f + v * 0.5f, n, {1, 1});
        b.quad(a, bb, cc, d);
    }
}

// Neighbouring cells share corners, which makes (cells + 1) squared vertices: the 10-cell plane
// has 121 and 200 triangles, the one-cell quad 4 and 2. The plane lies flat facing +y; the other
// form stands upright facing -z.
void grid(Mesh& m, int cells, float size, bool plane) {
    Builder b{m};
    const glm::vec3 n = plane ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    std::vector<int> idx;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const float s = float(j) / float(cells), t = float(i) / float(cells);
            const glm::vec3 p = plane ? glm::vec3((s - 0.5f) * size, 0, (t - 0.5f) * size)
                                      : glm::vec3((s - 0.5f) * size, (t - 0.5f) * size, 0);
            idx.push_back(b.add(p, n, {s, t}));
        }
    const int row = cells + 1;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j)
            b.quad(idx[std::size_t(i * row + j)], idx[std::size_t(i * row + j + 1)],
                   idx[std::size_t((i + 1) * row + j)], idx[std::size_t((i + 1) * row + j + 1)]);
}

// In the order of PrimitiveType: primitiveFromName casts the position to the enum and
// makePrimitive indexes by it. The loop bound of 6 in primitiveFromName must grow with the list.
const char* const kPrimitiveNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};

template <int N>
bool readVecs(const Json& j, std::vector<glm::vec<N, float, glm::defaultp>>& out) {
    if (!j.is_array()) return false;
    out.clear();
    out.reserve(j.size());
    for (const Json& e : j) {
        if (!e.is_array() || e.size() != std::size_t(N)) return false;
        glm::vec<N, float, glm::defaultp> v;
        for (int i = 0; i < N; ++i) {
            if (!e[std::size_t(i)].is_number()) return false;
            v[i] = e[std::size_t(i)].get<float>();
            if (!std::isfinite(v[i])) return false;
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

bool primitiveFromName(const std::string& name, PrimitiveType& type) {
    for (int i = 0; i < 6; ++i)
        if (name == kPrimitiveNames[i]) {
            type = PrimitiveType(i);
            return true;
        }
    return false;
}

// A sphere 1 m across is 768 triangles where it is large on the screen; far away it
// draws with 8 rings of 10 (about 150 triangles, under 96 pixels tall), then 4 rings of
// 8 (about 60, under 32 pixels). Capsules likewise.
void roundLevels(Mesh& m, float halfHeight) {
    roundShape(m, halfHeight);
    auto mid = std::make_shared<Mesh>(), low = std::make_shared<Mesh>();
    mid->name = low->name = m.name;
    roundShape(*mid, halfHeight, 8, 10);
    roundShape(*low, halfHeight, 4, 8);
    // The coarser meshes get their bounds here because makePrimitive does that only for the mesh
    // it returns.
    low->recalculateBounds();
    mid->recalculateBounds();
    mid->coarser = low;
    mid->coarserBelow = 32;
    m.coarser = mid;
    m.coarserBelow = 96;
}

std::shared_ptr<Mesh> makePrimitive(PrimitiveType type) {
    auto m = std::make_shared<Mesh>();
    m->name = kPrimitiveNames[int(type)];
    switch (type) {
        case PrimitiveType::Sphere:
            roundLevels(*m, 0);
            break;
        case PrimitiveType::Capsule:
            roundLevels(*m, 0.5f);
            break;
        case PrimitiveType::Cylinder:
            cylinder(*m);
            break;
        case PrimitiveType::Cube:
            cube(*m);
            break;
        case PrimitiveType::Plane:
            grid(*m, 10, 10, true);
            break;
        case PrimitiveType::Quad:
            grid(*m, 1, 1, false);
            break;
    }
    m->recalculateBounds();
    return m;
}

// Follows the chain for as long as the size is under the current mesh's limit. For a sphere, 96
// pixels keep the full mesh, 50 give the middle one, and 20 pass both limits (96, then 32) to the
// lowest. Null gives null.
const Mesh* meshForSize(const Mesh* mesh, float pixels) {
    while (mesh && mesh->coarser && pixels < mesh->coarserBelow) mesh = mesh->coarser.get();
    return mesh;
}

// Collects faults and carries on, so one pass shows as many as it can. Checks that compare arrays
// wait until the loop is over, because the keys can come in any order.
void readMesh(const Json& j, Mesh& out, std::vector<std::string>& errors) {
    if (!j.is_object()) {
        errors.push_back("a mesh is a JSON object");
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (key == "vertices") {
            if (!readVecs<3>(value, out.vertices))
                errors.push_back("vertices: expected a list of [x,y,z] finite numbers");
        } else if (key == "normals") {
            if (!readVecs<3>(value, out.normals))
                errors.push_back("normals: expected a list of [x,y,z] finite numbers");
        } else if (key == "uv") {
            if (!readVecs<2>(value, out.uv)) errors.push_back("uv: expected a list of [u,v] finite numbers");
        } else if (key == "uv2") {
            if (!readVecs<2>(value, out.uv2)) errors.push_back("uv2: expected a list of [u,v] finite numbers");
        } else if (key == "boneIndices") {
            std::vector<glm::vec4> v;
            if (!readVecs<4>(value, v)) errors.push_back("boneIndices: expected a list of [b0,b1,b2,b3] bone indices");
            out.boneIndices.clear();
            for (const glm::vec4& b : v) out.boneIndices.emplace_back(b);
        } else if (key == "boneWeights") {
            if (!readVecs<4>(value, out.boneWeights))
                errors.push_back("boneWeights: expected a list of [w0,w1,w2,w3] numbers");
        } else if (key == "bindposes") {
            out.bindposes.clear();
            bool ok = value.is_array();
            if (ok)
                for (const Json& e : value) {
                    if (!e.is_array() || e.size() != 16) {
                        ok = false;
                        break;
                    }
                    glm::mat4 m;
                    for (int i = 0; i < 16 && ok; ++i) {
                        ok = e[std::size_t(i)].is_number() && std::isfinite(e[std::size_t(i)].get<double>());
                        // Column by column: number 13 goes to column 3, row 1, the y of the
                        // translation.
                        if (ok) m[i / 4][i % 4] = e[std::size_t(i)].get<float>();
                    }
                    out.bindposes.push_back(m);
                }
            if (!ok) errors.push_back("bindposes: expected a list of 16-number matrices");
        } else if (key == "triangles") {
            out.triangles.clear();
            bool ok = value.is_array();
            if (ok)
                for (const Json& e : value) {
                    if (!e.is_number_integer()) {
                        ok = false;
                        break;
                    }
                    out.triangles.push_back(int(e.get<long long>()));
                }
            if (!ok) errors.push_back("triangles: expected a list of vertex indices");
        } else {
            errors.push_back("unknown mesh key \"" + key + "\"");
        }
    }
    if (out.vertices.empty()) errors.push_back("the mesh has no vertices");
    if (out.triangles.size() % 3 != 0) errors.push_back("triangles: the count is not a multiple of 3");
    // One bad index is enough to report; a wrong list could otherwise give a message for each
    // entry.
    for (int i : out.triangles)
        if (i < 0 || i >= out.vertexCount()) {
            errors.push_back("triangles: index " + std::to_string(i) + " is outside the " +
                             std::to_string(out.vertexCount()) + " vertices");
            break;
        }
    if (!out.normals.empty() && out.normals.size() != out.vertices.size())
        errors.push_back("normals: " + std::to_string(out.normals.size()) + " for " +
                         std::to_string(out.vertices.size()) + " vertices");
    if (!out.uv.empty() && out.uv.size() != out.vertices.size())
        errors.push_back("uv: " + std::to_string(out.uv.size()) + " for " + std::to_string(out.vertices.size()) +
                         " vertices");
    if (!out.uv2.empty() && out.uv2.size() != out.vertices.size())
        errors.push_back("uv2: " + std::to_string(out.uv2.size()) + " for " + std::to_string(out.vertices.size()) +
                         " vertices");
    // Any one of the three marks the mesh as skinned and so calls for the others: bone indices
    // with no bind poses fail the range check below, since even 0 is not under 0.
    const bool skinned = !out.boneIndices.empty() || !out.boneWeights.empty() || !out.bindposes.empty();
    if (skinned) {
        if (out.boneIndices.size() != out.vertices.size() || out.boneWeights.size() != out.vertices.size())
            errors.push_back("boneIndices and boneWeights need one entry per vertex (" +
                             std::to_string(out.vertices.size()) + ")");
        for (const glm::ivec4& b : out.boneIndices)
            if (glm::any(glm::lessThan(b, glm::ivec4(0))) ||
                glm::any(glm::greaterThanEqual(b, glm::ivec4(int(out.bindposes.size()))))) {
                errors.push_back("boneIndices: a bone index is outside the " + std::to_string(out.bindposes.size()) +
                                 " bind poses");
                break;
            }
    }
    out.recalculateBounds();
    // Waits for a read without faults, because recalculateNormals uses the triangle indices
    // unchecked.
    if (out.normals.empty() && errors.empty()) out.recalculateNormals();
}

// Looks for a primitive first, then a .glb, then a .json, so a file named "Cube" is not reached,
// and a .glb hides a .json of the same name, even when it cannot be read.
std::shared_ptr<Mesh> loadMesh(const std::filesystem::path& contentDir, const std::string& name, std::string& error,
                               Log* log) {
    PrimitiveType type;
    if (primitiveFromName(name, type)) return makePrimitive(type);
    std::error_code ec;
    if (const auto glb = contentDir / "meshes" / (name + ".glb"); std::filesystem::is_regular_file(glb, ec)) {
        auto m = std::make_shared<Mesh>();
        std::string why;
        if (readGltfMesh(glb, *m, why)) {
            m->name = name;
            return m;
        }
        error = "mesh \"" + name + "\": " + glb.string() + ": " + why;
        // With a log, an unreadable .glb is written there and the caller gets a cube under the
        // requested name, marked as a placeholder, with `error` empty. Without one it is a plain
        // failure. A missing file or a faulty .json returns null either way.
        if (!log) return nullptr;
        log->error(error + "; a placeholder stands in for it");
        error.clear();
        m = makePrimitive(PrimitiveType::Cube);
        m->name = name;
        m->placeholder = true;
        return m;
    }
    const auto file = contentDir / "meshes" / (name + ".json");
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "mesh \"" + name + "\": no built-in primitive of that name and no file " + file.string();
        return nullptr;
    }
    Json doc;
    if (!readJsonFile(file, doc, error)) return nullptr;
    auto m = std::make_shared<Mesh>();
    m->name = name;
    std::vector<std::string> errors;
    readMesh(doc, *m, errors);
    if (!errors.empty()) {
        error.clear();
        for (const auto& e : errors)
            error += (error.empty() ? "" : "; ") + file.string() + ": mesh \"" + name + "\": " + e;
        return nullptr;
    }
    return m;
}

// A faulty inline mesh leaves `out` as it was; a name that cannot be loaded makes it null. An
// inline mesh is built for this field alone, while a named one comes from the asset store.
void Codec<std::shared_ptr<Mesh>>::read(const Json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    if (j.is_object()) {
        auto m = std::make_shared<Mesh>();
        m->name = ctx.objectPath() + " (inline mesh)";
        std::vector<std::string> errors;
        readMesh(j, *m, errors);
        for (const auto& e : errors) ctx.error(e);
        if (errors.empty()) out = std::move(m);
        return;
    }
    if (!j.is_string()) {
        ctx.error(std::string("expected a mesh name, an inline mesh or null, got ") + codec::jsonKind(j));
        return;
    }
    if (!ctx.assets()) {
        ctx.error("no asset store to load mesh \"" + j.get<std::string>() + "\"");
        return;
    }
    std::string error;
    out = ctx.assets()->get<Mesh>(j.get<std::string>(), error);
    if (!out) ctx.error(error);
}

void MeshFilter::reflect(TypeBuilder<MeshFilter>& t) {
    t.field("mesh", &MeshFilter::mesh).check([](const MeshFilter& f, LoadContext& ctx) {
        // A field without a mesh passes; one whose mesh has no vertices is a fault naming the
        // mesh.
        if (f.mesh && f.mesh->vertices.empty()) ctx.error("mesh \"" + f.mesh->name + "\" has no vertices");
    });
}

}  // namespace hb
