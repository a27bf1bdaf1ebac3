// glTF import — meshes and their skins from glTF 2.0 binaries (.glb), through tinygltf.
//
// readGltfMesh reads the first mesh of the file (all its triangle primitives, one after
// the other): positions, normals (computed when absent), the first texture
// coordinates, the second (TEXCOORD_1: the lightmap's), tangents (TANGENT), and the skin of the first node that uses
// the mesh (JOINTS_0 and WEIGHTS_0, and the inverse bind matrices as bind poses). When the first mesh's extras
// give "coarserBelow" (pixels), the second mesh is its coarser version (Mesh::coarser), drawn where the first's
// bounds cover fewer pixels of the view's height; a static mesh only. glTF's frame is right-handed; the
// game's is left-handed with the same up and forward: X is mirrored, and triangle winding and bind poses with it.
// Texture coordinates keep their origin at the bottom left (glTF's V runs downwards). A file that cannot be read or
// holds no usable mesh is false with a reason.
//
// readGltfAnimations reads every animation of the file: each channel is the translation, rotation or scale of one
// node, named by its path of node names from the top joint of its skin ("root/hips/spine"; a node of no skin from
// the top of the scene), its keys mirrored into the game's frame like the mesh (a rotation as a quaternion x,y,z,w).
// LINEAR samplers are read as they are, STEP ones as linear keys that hold each value up to the next, CUBICSPLINE
// ones by their values; weights (morph targets) are not read.
// A file that cannot be read, or an animation whose channel names no node or whose keys do not fit, is false with
// a reason.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace hb {

struct Mesh;

bool readGltfMesh(const std::filesystem::path& file, Mesh& out, std::string& error);

struct GltfChannel {
    enum class Kind { Translation, Rotation, Scale };
    std::string nodePath;
    Kind kind = Kind::Rotation;
    std::vector<float> times;       // seconds, in order
    std::vector<glm::vec4> values;  // xyz, or a quaternion's x, y, z, w
};

struct GltfAnimation {
    std::string name;
    float length = 0;  // the last key's time
    std::vector<GltfChannel> channels;
};

bool readGltfAnimations(const std::filesystem::path& file, std::vector<GltfAnimation>& out, std::string& error);

}  // namespace hb
