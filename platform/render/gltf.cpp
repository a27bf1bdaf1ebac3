/*
 * Turns binary glTF files into the engine's own animations and meshes, mirrored along X on the way
 * in. Both entry points first load a model through file callbacks that do the reading themselves,
 * then pull numbers out of it with one bounds-checked accessor reader that yields floats whatever
 * the stored type. Animations also need a path for each node, worked out before the channels are
 * read. Meshes merge their triangle primitives into one vertex list and take their skin from a
 * node. Failure is reported as false plus a sentence in the caller's string, and the output may by
 * then be partly filled.
 */
#include "platform/render/gltf.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/core/read_limits.h"
#include "platform/render/mesh.h"

namespace hb {

namespace {

// The elements of an accessor as floats (normalised integers scaled to 0..1).
bool readFloats(const tinygltf::Model& m, int index, int components, std::vector<float>& out, std::string& error) {
    if (index < 0 || std::size_t(index) >= m.accessors.size()) {
        error = "an accessor index is out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    const int have = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
    // An accessor with no buffer view is refused here rather than read as zeros, so code past this
    // point can rely on real bytes behind it.
    if (have != components || a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) {
        error = "an accessor has the wrong shape";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size()) {
        error = "a buffer view names no buffer";
        return false;
    }
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    const int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (size <= 0) {
        error = "an accessor has an unknown component type";
        return false;
    }
    // The stride is the distance between the starts of two elements, which exceeds the element's
    // size when attributes are interleaved. A result of zero or less falls back to elements packed
    // end to end, so three floats give 12 bytes.
    const std::size_t stride = a.ByteStride(v) > 0 ? std::size_t(a.ByteStride(v)) : std::size_t(size * components);
    const std::size_t start = v.byteOffset + a.byteOffset;
    // The count is tested first because count - 1 would wrap round at zero. The last element is
    // measured by its own size, not by the stride, since no padding need follow it: ten elements
    // of 12 bytes at stride 16 end at 16 * 9 + 12 = 156, not 160. The end must lie inside both the
    // buffer and the view.
    if (a.count == 0 || start + stride * (a.count - 1) + std::size_t(size * components) > data.size() ||
        start + stride * (a.count - 1) + std::size_t(size * components) > v.byteOffset + v.byteLength) {
        error = "an accessor reaches past its buffer";
        return false;
    }
    // The old contents are replaced, so callers can hand in the same vector again and again, and
    // its size afterwards is the element count times the components.
    out.resize(a.count * std::size_t(components));
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < components; ++c) {
            const unsigned char* p = &data[start + i * stride + std::size_t(c * size)];
            float f = 0;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    // The bytes are copied instead of read through a cast pointer, because nothing
                    // here ensures that p is aligned for the type.
                    std::memcpy(&f, p, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // A normalised byte of 51 becomes 0.2 and 255 becomes 1, while an unnormalised
                    // one, such as a joint number, keeps its whole value.
                    f = a.normalized ? float(*p) / 255.0f : float(*p);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t u;
                    std::memcpy(&u, p, 2);
                    f = a.normalized ? float(u) / 65535.0f : float(u);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t u;
                    std::memcpy(&u, p, 4);
                    f = float(u);
                    break;
                }
                default:
                    // Signed bytes and shorts end up here too, so a file that stores attributes in
                    // them is refused.
                    error = "an accessor has an unsupported component type";
                    return false;
            }
            out[i * std::size_t(components) + std::size_t(c)] = f;
        }
    return true;
}

// The binary and any buffer file it names are read as every file of the game is; names
// are taken as written (tinygltf's own expansion of them is the shell's word expansion).
constexpr std::size_t kMaxGltfBytes = 256u << 20;

bool gltfFileExists(const std::string& file, void*) {
    // The error code overload keeps a failed lookup from throwing through the loader; it simply
    // counts as no file.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}
std::string gltfPathAsWritten(const std::string& path, void*) { return path; }
bool gltfReadFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void*) {
    std::string bytes;
    // The cap works out at 256 * 1048576 = 268435456 bytes and holds for each file separately, not
    // for the model as a whole.
    if (const ReadResult r = readRegularFile(file, kMaxGltfBytes, bytes); !r.ok()) {
        if (err) *err += r.reason;
        return false;
    }
    out->assign(bytes.begin(), bytes.end());
    return true;
}
// The loader's callback table has a slot for writing, so this fills it with a refusal.
bool gltfWriteFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "the game writes no glTF files";
    return false;
}

// Warnings from the loader are dropped; only its errors reach the caller. The callbacks are set
// before loading so that the main file is itself read through them.
bool loadModel(const std::filesystem::path& file, tinygltf::Model& model, std::string& error) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({gltfFileExists, gltfPathAsWritten, gltfReadFile, gltfWriteFile, nullptr});
    std::string warning;
    if (!loader.LoadBinaryFromFile(&model, &error, &warning, file.string())) {
        if (error.empty()) error = "not a glTF binary";
        return false;
    }
    return true;
}

// The path of node names that tracks name a node by (see the header).
bool nodePaths(const tinygltf::Model& model, std::vector<std::string>& paths, std::string& error) {
    const std::size_t n = model.nodes.size();
    std::vector<int> parent(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (int c : model.nodes[i].children) {
            // Each node may be named as a child once only, since a second parent would make its
            // path ambiguous. Longer loops, such as two nodes that are each other's child, pass
            // this test and are caught by the depth count below.
            if (c < 0 || std::size_t(c) >= n || parent[std::size_t(c)] >= 0 || std::size_t(c) == i) {
                error = "the nodes do not form a tree";
                return false;
            }
            parent[std::size_t(c)] = int(i);
        }
    // Joints are marked over all skins before any path is built, because the walk upwards asks
    // about the parents as well as the node itself.
    std::vector<bool> joint(n, false);
    for (const tinygltf::Skin& skin : model.skins)
        for (int j : skin.joints)
            if (j >= 0 && std::size_t(j) < n) joint[std::size_t(j)] = true;
    paths.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
        std::string path = model.nodes[i].name;
        std::size_t depth = 0;
        // A joint's path stops below the first ancestor that is not a joint, while any other
        // node's path runs up to the root. With joints Hips and Spine under a plain node Armature,
        // Spine becomes "Hips/Spine", but a plain node Sword under Spine becomes
        // "Armature/Hips/Spine/Sword".
        for (int p = parent[i]; p >= 0 && (!joint[i] || joint[std::size_t(p)]); p = parent[std::size_t(p)]) {
            // A walk in a tree of n nodes takes fewer than n steps, so taking more than n means
            // that the parents run in a circle; without this the loop would not end.
            if (++depth > n) {
                error = "the nodes do not form a tree";
                return false;
            }
            path = model.nodes[std::size_t(p)].name + "/" + path;
        }
        paths[i] = std::move(path);
    }
    return true;
}

}  // namespace

// Appends one entry per animation in file order, after emptying the list. The first bad channel
// stops everything, and the animations finished before it stay in the list. Channels with a target
// other than translation, rotation or scale are skipped without an error.
bool readGltfAnimations(const std::filesystem::path& file, std::vector<GltfAnimation>& out, std::string& error) {
    out.clear();
    tinygltf::Model model;
    std::vector<std::string> paths;
    if (!loadModel(file, model, error) || !nodePaths(model, paths, error)) return false;
    std::vector<float> times, values;
    for (const tinygltf::Animation& a : model.animations) {
        GltfAnimation anim;
        anim.name = a.name;
        const std::string at = "animation \"" + a.name + "\": ";
        for (const tinygltf::AnimationChannel& ch : a.channels) {
            GltfChannel c;
            int width = 3;
            if (ch.target_path == "translation")
                c.kind = GltfChannel::Kind::Translation;
            else if (ch.target_path == "rotation")
                c.kind = GltfChannel::Kind::Rotation, width = 4;
            else if (ch.target_path == "scale")
                c.kind = GltfChannel::Kind::Scale;
            else
                continue;
            if (ch.target_node < 0 || std::size_t(ch.target_node) >= model.nodes.size() || ch.sampler < 0 ||
                std::size_t(ch.sampler) >= a.samplers.size()) {
                error = at + "a channel names no node or sampler";
                return false;
            }
            const tinygltf::AnimationSampler& s = a.samplers[std::size_t(ch.sampler)];
            if (!readFloats(model, s.input, 1, times, error) || !readFloats(model, s.output, width, values, error)) {
                error = at + error;
                return false;
            }
            // A cubic spline keeps an in-tangent, the value and an out-tangent per key.
            const std::size_t per = s.interpolation == "CUBICSPLINE" ? 3 : 1;
            // This equality is what makes the indexing below valid. Five cubic spline rotation
            // keys need 5 * 4 * 3 = 60 floats, and five linear ones need 20.
            if (values.size() != times.size() * std::size_t(width) * per) {
                error = at + "a channel's keys and values differ in count";
                return false;
            }
            c.nodePath = paths[std::size_t(ch.target_node)];
            for (std::size_t k = 0; k < times.size(); ++k) {
                // Equal neighbouring times are accepted; only a step backwards, a negative time or
                // a non-finite one is refused.
                if (!std::isfinite(times[k]) || times[k] < 0 || (k > 0 && times[k] < times[k - 1])) {
                    error = at + "a channel's key times are not in order";
                    return false;
                }
                // For a cubic spline the middle of the three entries is taken and both tangents
                // are left out: key 2 of a translation starts at (2 * 3 + 1) * 3 = 21. Otherwise
                // it starts at 2 * 3 = 6.
                const float* v = &values[(k * per + (per == 3 ? 1 : 0)) * std::size_t(width)];
                // Mirroring X: a translation's x changes sign, a rotation's axis turns with it.
                glm::vec4 value = c.kind == GltfChannel::Kind::Rotation      ? glm::vec4(v[0], -v[1], -v[2], v[3])
                                  : c.kind == GltfChannel::Kind::Translation ? glm::vec4(-v[0], v[1], v[2], 0)
                                                                             : glm::vec4(v[0], v[1], v[2], 0);
                if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) ||
                    !std::isfinite(value.w)) {
                    error = at + "a channel holds a value that is not a number";
                    return false;
                }
                // A step holds its value up to the next key: the key before it, again, at its time.
                if (s.interpolation == "STEP" && k > 0) {
                    // Keys at 0, 1 and 2 with values A, B and C come out as times 0, 1, 1, 2, 2
                    // with A, A, B, B, C. The repeat has to be pushed before the new value, while
                    // the last stored value is still the previous key's.
                    c.times.push_back(times[k]);
                    c.values.push_back(c.values.back());
                }
                c.times.push_back(times[k]);
                c.values.push_back(value);
            }
            // Key times never fall, so a channel's last one is its latest, and the animation lasts
            // as long as its longest channel.
            if (!c.times.empty()) anim.length = std::max(anim.length, c.times.back());
            anim.channels.push_back(std::move(c));
        }
        out.push_back(std::move(anim));
    }
    return true;
}

namespace {

// Mesh `index` of the model (and the skin of the first node that uses it) into `out`.
bool readModelMesh(const tinygltf::Model& model, int index, Mesh& out, std::string& error) {
    // The index is used unchecked below, so the caller must make sure that the mesh exists.
    out.clear();
    std::vector<float> f;
    for (const tinygltf::Primitive& prim : model.meshes[std::size_t(index)].primitives) {
        if (prim.mode != TINYGLTF_MODE_TRIANGLES) continue;
        const auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        // Taken before this primitive's vertices are added. Indices in the file count from zero
        // within each primitive, so this offset moves them to their place in the merged list.
        const int base = out.vertexCount();
        if (!readFloats(model, pos->second, 3, f, error)) return false;
        const std::size_t n = f.size() / 3;
        for (std::size_t i = 0; i < n; ++i) out.vertices.emplace_back(-f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end()) {
            // Two failures share this test. A failed read has already put its reason in the error,
            // while a mere difference in count leaves it empty and gets the message below; this
            // relies on the error being empty on entry. The other attributes follow the same
            // pattern.
            if (!readFloats(model, it->second, 3, f, error) || f.size() != n * 3)
                return error.empty() ? (error = "normals and positions differ in count", false) : false;
            for (std::size_t i = 0; i < n; ++i) out.normals.emplace_back(-f[i * 3], f[i * 3 + 1], f[i * 3 + 2]);
        }
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end()) {
            if (!readFloats(model, it->second, 2, f, error) || f.size() != n * 2)
                return error.empty() ? (error = "texture coordinates and positions differ in count", false) : false;
            // The vertical coordinate is flipped, because glTF counts it from the top of the
            // image: 0.25 becomes 0.75.
            for (std::size_t i = 0; i < n; ++i) out.uv.emplace_back(f[i * 2], 1.0f - f[i * 2 + 1]);
        }
        if (auto it = prim.attributes.find("TEXCOORD_1"); it != prim.attributes.end()) {
            if (!readFloats(model, it->second, 2, f, error) || f.size() != n * 2)
                return error.empty() ? (error = "lightmap coordinates and positions differ in count", false) : false;
            for (std::size_t i = 0; i < n; ++i) out.uv2.emplace_back(f[i * 2], 1.0f - f[i * 2 + 1]);
        }
        if (auto it = prim.attributes.find("TANGENT"); it != prim.attributes.end()) {
            // Mirroring X turns the frame's handedness: the bitangent's side (w) changes sign.
            if (!readFloats(model, it->second, 4, f, error) || f.size() != n * 4)
                return error.empty() ? (error = "tangents and positions differ in count", false) : false;
            for (std::size_t i = 0; i < n; ++i)
                out.tangents.emplace_back(-f[i * 4], f[i * 4 + 1], f[i * 4 + 2], f[i * 4 + 3] < 0 ? 1.0f : -1.0f);
        }
        auto joints = prim.attributes.find("JOINTS_0"), weights = prim.attributes.find("WEIGHTS_0");
        if (joints != prim.attributes.end() && weights != prim.attributes.end()) {
            std::vector<float> w;
            if (!readFloats(model, joints->second, 4, f, error) || !readFloats(model, weights->second, 4, w, error))
                return false;
            for (std::size_t i = 0; i < n; ++i) {
                out.boneIndices.emplace_back(int(f[i * 4]), int(f[i * 4 + 1]), int(f[i * 4 + 2]), int(f[i * 4 + 3]));
                out.boneWeights.emplace_back(w[i * 4], w[i * 4 + 1], w[i * 4 + 2], w[i * 4 + 3]);
            }
        }
        if (prim.indices >= 0) {
            if (!readFloats(model, prim.indices, 1, f, error)) return false;
        } else {
            // A primitive without indices uses its vertices in order, so the numbers 0 to n - 1
            // are made up and the triangle loop serves both cases. One or two indices left over at
            // the end are ignored there.
            f.resize(n);
            for (std::size_t i = 0; i < n; ++i) f[i] = float(i);
        }
        // Mirroring X turns the winding: swap two corners of every triangle.
        for (std::size_t t = 0; t + 2 < f.size(); t += 3)
            out.triangles.insert(out.triangles.end(), {base + int(f[t]), base + int(f[t + 2]), base + int(f[t + 1])});
    }
    if (out.vertices.empty() || out.triangles.empty()) {
        error = index == 0 ? "the first mesh has no triangles" : "the coarser mesh has no triangles";
        return false;
    }
    for (int i : out.triangles)
        if (i < 0 || i >= out.vertexCount()) {
            error = "a triangle names a vertex that does not exist";
            return false;
        }
    // These lists run parallel to the vertices, so one that some primitive lacked no longer lines
    // up and is dropped whole. If primitives of 4 and 6 vertices are merged and only the second
    // has normals, there are 6 for 10 vertices.
    if (!out.normals.empty() && out.normals.size() != out.vertices.size()) out.normals.clear();
    if (!out.uv.empty() && out.uv.size() != out.vertices.size()) out.uv.clear();
    if (!out.uv2.empty() && out.uv2.size() != out.vertices.size()) out.uv2.clear();
    if (!out.tangents.empty() && out.tangents.size() != out.vertices.size()) out.tangents.clear();
    if (out.boneIndices.size() != out.vertices.size()) {
        out.boneIndices.clear();
        out.boneWeights.clear();
    }
    // The skin of the first node that uses this mesh.
    for (const tinygltf::Node& node : model.nodes) {
        // Nodes that use the mesh without a valid skin are passed over, so the search goes on to a
        // later node that has one.
        if (node.mesh != index || node.skin < 0 || std::size_t(node.skin) >= model.skins.size()) continue;
        const tinygltf::Skin& skin = model.skins[std::size_t(node.skin)];
        const glm::mat4 mirror(glm::vec4(-1, 0, 0, 0), glm::vec4(0, 1, 0, 0), glm::vec4(0, 0, 1, 0),
                               glm::vec4(0, 0, 0, 1));
        // Identity stands for joints when the skin gives no matrices, which is the default in
        // glTF.
        out.bindposes.assign(skin.joints.size(), glm::mat4(1));
        if (skin.inverseBindMatrices >= 0) {
            if (!readFloats(model, skin.inverseBindMatrices, 16, f, error) || f.size() != skin.joints.size() * 16) {
                if (error.empty()) error = "the skin's bind matrices and joints differ in count";
                return false;
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                glm::mat4 m;
                // Both glTF and glm store matrices column by column, so the 16 floats can be
                // copied straight across.
                std::memcpy(&m[0][0], &f[j * 16], sizeof m);
                // The mirror is its own inverse, so having it on both sides makes the matrix act
                // on the mirrored vertices as the original did on the unmirrored ones. A shift of
                // 2 along X becomes a shift of -2.
                out.bindposes[j] = mirror * m * mirror;
            }
        }
        break;
    }
    for (const glm::ivec4& b : out.boneIndices)
        if (glm::any(glm::greaterThanEqual(b, glm::ivec4(int(std::max<std::size_t>(out.bindposes.size(), 1)))))) {
            error = "a vertex names a joint the skin does not have";
            return false;
        }
    if (out.bindposes.empty()) {
        out.boneIndices.clear();
        out.boneWeights.clear();
    }
    // This comes after the size checks above, so normals dropped there are worked out afresh as
    // well as those the file never had.
    if (out.normals.empty()) out.recalculateNormals();
    out.recalculateBounds();
    return true;
}

}  // namespace

// Only the first mesh is read, plus the second when the first asks for it; further meshes in the
// file are ignored.
bool readGltfMesh(const std::filesystem::path& file, Mesh& out, std::string& error) {
    tinygltf::Model model;
    if (!loadModel(file, model, error)) return false;
    if (model.meshes.empty()) {
        error = "the file holds no mesh";
        return false;
    }
    if (!readModelMesh(model, 0, out, error)) return false;
    // A coarser version of the same shape: the second mesh, drawn where the first's bounds
    // cover fewer than "coarserBelow" (the first mesh's extras) pixels of the view's height.
    const tinygltf::Value& extras = model.meshes[0].extras;
    if (extras.IsObject() && extras.Has("coarserBelow")) {
        const tinygltf::Value& below = extras.Get("coarserBelow");
        // Once the key is present it must be usable: a bad number or a missing second mesh fails
        // the load instead of falling back to the first mesh alone.
        if (!below.IsNumber() || below.GetNumberAsDouble() <= 0 || model.meshes.size() < 2) {
            error = "coarserBelow needs a positive number of pixels and a second mesh";
            return false;
        }
        auto coarser = std::make_shared<Mesh>();
        if (!readModelMesh(model, 1, *coarser, error)) return false;
        // Bone data remains at this point only if a skin was found, so either mesh being skinned
        // is enough to refuse the pair.
        if (!coarser->boneIndices.empty() || !out.boneIndices.empty()) {
            error = "a skinned mesh has no coarser version";
            return false;
        }
        // Attached only after every check has passed, so a failed load does not leave the new
        // coarser mesh on the output.
        out.coarser = std::move(coarser);
        out.coarserBelow = float(below.GetNumberAsDouble());
    }
    return true;
}

}  // namespace hb
