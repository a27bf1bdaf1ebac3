// glTF import — meshes and their skins from glTF 2.0 binaries (.glb), through tinygltf.
//
// readGltfMesh reads the first mesh of the file (all its triangle primitives, one after
// the other): positions, normals (computed when absent), the first texture
// coordinates, the second (TEXCOORD_1: the lightmap's), tangents (TANGENT), and the skin of the first node that uses
// the mesh (JOINTS_0 and WEIGHTS_0, and the inverse bind matrices as bind poses). glTF's frame is right-handed; the
// game's is left-handed with the same up and forward: X is mirrored, and triangle winding and bind poses with it.
// Texture coordinates keep their origin at the bottom left (glTF's V runs downwards). A file that cannot be read or
// holds no usable mesh is false with a reason.
#pragma once

#include <filesystem>
#include <string>

namespace hb {

struct Mesh;

bool readGltfMesh(const std::filesystem::path& file, Mesh& out, std::string& error);

}  // namespace hb
