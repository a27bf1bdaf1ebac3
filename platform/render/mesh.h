// Mesh — triangles with positions, normals and texture coordinates, and their bounds.
//
// Meshes are assets: the names "Cube", "Sphere", "Capsule", "Cylinder", "Plane" and
// "Quad" are the built-in primitives (the usual phone-engine sizes: unit cube and
// sphere, capsule and cylinder 2 tall with radius 0.5 along Y, a 10×10 plane on XZ, a
// 1×1 quad on XY facing −Z); any other name is read from content/meshes/<name>.glb
// (glTF 2.0 binary, see gltf.h) or content/meshes/<name>.json
//   {"vertices": [[x,y,z], …], "normals": [[…]], "uv": [[u,v], …], "uv2": [[u,v], …], "triangles": [0,1,2, …],
//    "boneIndices": [[b0,b1,b2,b3], …], "boneWeights": [[w0,w1,w2,w3], …], "bindposes": [[16 numbers], …]}
// ("uv2" is the lightmap's own set, optional: without it a lightmap is laid by "uv"; the
// skin keys are optional: up to four bones per vertex, indices into a skinned
// renderer's bones, and each bone's bind pose, the matrix from mesh space into that
// bone's space when the mesh was bound, 16 numbers column by column) or written inline in scene data as such an object.
// A mesh without vertices, with triangle indices out of range, or with normal/uv lists of another length is a load
// error naming the asset (or, inline, the object). Bounds are recalculated from the
// vertices by recalculateBounds(); loading and the primitives do it once.
// MeshFilter gives an object its mesh; a mesh filter whose mesh has no vertices (a
// mesh made in code) is a load error naming the object.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/data/registry.h"

namespace hb {

class Log;

// An axis-aligned box: centre and half-size.
struct Bounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};
    glm::vec3 size() const { return extents * 2.0f; }
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    bool contains(const glm::vec3& p) const;
    void encapsulate(const glm::vec3& p);
};

enum class PrimitiveType { Sphere = 0, Capsule = 1, Cylinder = 2, Cube = 3, Plane = 4, Quad = 5 };

struct Mesh {
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec2> uv2;  // where a lightmap is sampled; empty: uv
    // Per vertex: the direction of growing u on the surface (xyz) and the side v grows to
    // (w, ±1), for normal maps; empty when the file has none (the renderer computes them).
    std::vector<glm::vec4> tangents;
    std::vector<int> triangles;           // three vertex indices per triangle
    std::vector<glm::ivec4> boneIndices;  // skin: per vertex, empty when not skinned
    std::vector<glm::vec4> boneWeights;
    std::vector<glm::mat4> bindposes;  // per bone
    Bounds bounds;
    bool placeholder = false;  // stands in for an asset that could not be read: drawn magenta
    // The same shape with fewer triangles, drawn instead where the mesh's bounds cover
    // fewer than `coarserBelow` pixels of the screen's height (the round primitives have two).
    std::shared_ptr<const Mesh> coarser;
    float coarserBelow = 0;

    int vertexCount() const { return int(vertices.size()); }
    void recalculateBounds();
    void recalculateNormals();
    void clear();
};

std::shared_ptr<Mesh> makePrimitive(PrimitiveType type);
// The mesh drawn for `mesh` where its bounds are `pixels` tall on the screen: the
// coarsest of its coarser versions that is fine enough.
const Mesh* meshForSize(const Mesh* mesh, float pixels);
// "Cube", "Sphere", … → true with `type` set.
bool primitiveFromName(const std::string& name, PrimitiveType& type);
// Reads a mesh description (bounds recalculated); faults without a location go to `errors`.
void readMesh(const Json& j, Mesh& out, std::vector<std::string>& errors);
// A built-in primitive, or `<contentDir>/meshes/<name>.glb` (glTF 2.0, gltf.h), or
// `<contentDir>/meshes/<name>.json`. A .glb that cannot be read is logged to `log` (its
// name, the file and why) and a placeholder cube stands in for it, so the scene still
// plays and the fault shows; without a log it is an error like any other.
std::shared_ptr<Mesh> loadMesh(const std::filesystem::path& contentDir, const std::string& name, std::string& error,
                               Log* log = nullptr);

template <>
struct Codec<std::shared_ptr<Mesh>> {
    static void read(const Json& j, std::shared_ptr<Mesh>& out, LoadContext& ctx);
    static Json write(const std::shared_ptr<Mesh>& m) { return m ? Json(m->name) : Json(nullptr); }
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    static void reflect(TypeBuilder<MeshFilter>& t);
};

}  // namespace hb
