// The generated content: every mesh, texture and sound that tools/regenerate writes is
// there and loads the way the game loads it.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/data/assets.h"
#include "platform/image/sprite.h"

namespace fs = std::filesystem;

namespace {

// Holds the generated meshes, textures and sounds to fixed tables of limits, read straight from
// the source tree. The mesh, texture and sound suites run one test per table row, while the plain
// tests cover what a row cannot say: stray files, node names, the baby's rig, a damaged file and
// the README. Model tests go through loadGlb, which turns loader warnings into failures, and
// floats unpacks vertex data from the raw buffers. The tests share only constant tables and paths,
// so they can run in any order or alone. New content needs its row in the matching table to be
// checked.
const fs::path kContent = fs::path(HB_SOURCE_DIR) / "content";

struct MeshCase {
    // The file stem under content/meshes and also the suffix of the test's name, so it may hold
    // only letters, digits and underscores.
    const char* name;
    // Inclusive limit on the sum over every primitive of every mesh in the file, not on each mesh.
    int maxTriangles;
    bool onFloor;  // the lowest point is the floor (y = 0); lamps hang from the ceiling
};

// The triangle budgets: a whole room stays in the low thousands. The props a player holds
// up to the eye (modelled in Blender: a chair with turned legs, a radio with its grille and
// dials, a bottle with its teat, a folded frock) have a few hundred.
const MeshCase kMeshes[] = {
    {"wall", 20, true},        {"wall_door", 60, true},
    {"wall_window", 60, true}, {"floor_tile", 2, true},
    {"ceiling_tile", 2, true}, {"stairs", 200, true},
    {"door", 100, true},       {"bed", 300, true},
    {"crib", 400, true},       {"wardrobe", 300, true},
    {"cabinet", 200, true},    {"table", 200, true},
    {"chair", 300, true},      {"sofa", 300, true},
    {"bathtub", 300, true},    {"toilet", 300, true},
    {"sink", 200, true},       {"lamp", 200, false},
    {"radio", 400, true},      {"shelf", 200, true},
    {"hammer", 150, true},     {"feeding_bottle", 350, true},
    {"frock", 650, true},      {"nappy", 100, true},
    {"key_card", 50, true},    {"card_scanner", 100, true},
    {"baby", 12000, true},     {"mobile", 1200, false},  // hangs from its hook
};

// Succeeds only when the loader reports neither an error nor a warning. A warning is appended to
// `why`, so a file that parses but draws a complaint fails with the complaint as its message.
bool loadGlb(const fs::path& file, tinygltf::Model& model, std::string& why) {
    tinygltf::TinyGLTF loader;
    std::string warn;
    const bool ok = loader.LoadBinaryFromFile(&model, &why, &warn, file.string());
    if (!warn.empty()) why += " (warning: " + warn + ")";
    return ok && warn.empty();
}

// The floats of an accessor, `width` per element (VEC3: 3), honouring the view's stride.
std::vector<float> floats(const tinygltf::Model& m, int accessor, int width) {
    // The indices use -1 for "none". Cast to an unsigned type that becomes a huge number, so at()
    // throws instead of reading outside the vector; an accessor with no buffer view ends the same
    // way.
    const auto& a = m.accessors.at(std::size_t(accessor));
    const auto& v = m.bufferViews.at(std::size_t(a.bufferView));
    const auto& b = m.buffers.at(std::size_t(v.buffer));
    // A stride of 0 means the elements are packed tightly: a VEC3 then advances 12 bytes.
    // Interleaved data gives its own, larger step, such as 32 for position, normal and uv
    // together.
    const std::size_t stride = v.byteStride ? v.byteStride : sizeof(float) * std::size_t(width);
    std::vector<float> out(a.count * std::size_t(width));
    // Copies one element per round, dropping whatever lies between elements. memcpy is used
    // because the source is a plain byte array with no promise of float alignment. The component
    // type is not looked at, so callers must pass an accessor that stores floats.
    for (std::size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * std::size_t(width)], b.data.data() + v.byteOffset + a.byteOffset + i * stride,
                    sizeof(float) * std::size_t(width));
    return out;
}

// Carries one row of kMeshes into each run; there is no set-up to share, as every test loads its
// own model.
class MeshTest : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshTest, LoadsWithNormalsUvsAndWithinItsBudget) {
    const auto& c = GetParam();
    tinygltf::Model model;
    std::string why;
    // Fatal, because everything below walks the model that was just filled.
    ASSERT_TRUE(loadGlb(kContent / "meshes" / (std::string(c.name) + ".glb"), model, why)) << why;
    ASSERT_FALSE(model.meshes.empty());
    std::size_t triangles = 0;
    // Starts far above any real mesh so that the first primitive's minimum replaces it.
    float lowest = 1e9f;
    for (const auto& mesh : model.meshes) {
        ASSERT_FALSE(mesh.primitives.empty()) << mesh.name;
        for (const auto& p : mesh.primitives) {
            // Fatal checks: the at() lookups below would throw on a missing attribute.
            for (const char* attr : {"POSITION", "NORMAL", "TEXCOORD_0"})
                ASSERT_TRUE(p.attributes.count(attr)) << mesh.name << " has no " << attr;
            // Attributes are parallel arrays, so each vertex needs exactly one normal and one uv;
            // the position count is the reference.
            const auto count = model.accessors[std::size_t(p.attributes.at("POSITION"))].count;
            EXPECT_EQ(model.accessors[std::size_t(p.attributes.at("NORMAL"))].count, count);
            EXPECT_EQ(model.accessors[std::size_t(p.attributes.at("TEXCOORD_0"))].count, count);
            // A primitive without indices has -1 here. The triangle count below is taken from the
            // index accessor, so unindexed geometry is refused.
            ASSERT_GE(p.indices, 0) << mesh.name;
            EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
            ASSERT_GE(p.material, 0) << mesh.name << " has no material";
            // Three indices make a triangle in plain triangle mode: 36 indices count as 12. Strips
            // or fans would need another formula, which is why the mode is checked above.
            triangles += model.accessors[std::size_t(p.indices)].count / 3;
            // Each normal must have length 1 within 0.001. The flat array holds three floats per
            // vertex, so i / 3 in the message is the vertex number.
            const auto normals = floats(model, p.attributes.at("NORMAL"), 3);
            for (std::size_t i = 0; i < normals.size(); i += 3)
                ASSERT_NEAR(std::hypot(normals[i], normals[i + 1], normals[i + 2]), 1.0, 1e-3)
                    << mesh.name << " normal " << i / 3;
            // Uses the minimum recorded in the accessor rather than scanning the vertices. It is
            // in the mesh's own space: no node translation is applied to it.
            const auto& pos = model.accessors[std::size_t(p.attributes.at("POSITION"))];
            ASSERT_EQ(pos.minValues.size(), 3u);
            lowest = std::min(lowest, float(pos.minValues[1]));
        }
    }
    EXPECT_LE(triangles, std::size_t(c.maxTriangles));
    EXPECT_GT(triangles, 0u);
    // Node translations lift child parts (doors on hinges) but never below the floor.
    if (c.onFloor && model.nodes.size() == 1) {
        // Limited to files with one node. With several parts, each minimum is relative to its own
        // node, so comparing the lowest with 0 would say nothing about the floor.
        EXPECT_NEAR(lowest, 0.0f, 1e-3f);
    } else if (!c.onFloor) {
        // A mesh that hangs has its origin at the top, so some of it must lie below y = 0.
        EXPECT_LT(lowest, 0.0f);
    }
    // Every material names its texture, and that texture exists.
    for (const auto& mat : model.materials) {
        // The texture is named in the material's extras as a bare stem, not through glTF's own
        // image list, so the loader cannot notice a missing file and the test looks for the .png
        // itself.
        ASSERT_TRUE(mat.extras.Has("texture")) << mat.name;
        const auto tex = mat.extras.Get("texture").Get<std::string>();
        EXPECT_TRUE(fs::is_regular_file(kContent / "textures" / (tex + ".png"))) << tex;
    }
}

// Names each run after its mesh, so a failure reads as .../wall_door rather than a row number.
INSTANTIATE_TEST_SUITE_P(Content, MeshTest, ::testing::ValuesIn(kMeshes),
                         [](const auto& info) { return std::string(info.param.name); });

// The reverse of the table-driven test: that one finds missing files, this one finds files with no
// row, which would otherwise escape the budgets.
TEST(ContentMeshes, EveryGlbInTheFolderIsAKnownMesh) {
    std::set<std::string> known;
    for (const auto& c : kMeshes) known.insert(c.name);
    for (const auto& e : fs::directory_iterator(kContent / "meshes")) {
        // rfind with position 0 can match only at the start, so this is a prefix test.
        if (e.path().stem().string().rfind("house_", 0) == 0) continue;  // the house's own: house_content_test.cpp
        EXPECT_EQ(e.path().extension(), ".glb") << e.path();
        EXPECT_TRUE(known.count(e.path().stem().string())) << e.path() << " is not checked by the content test";
    }
}

TEST(ContentMeshes, MovingPartsAreTheirOwnNodes) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"cabinet", {"Cabinet", "Door"}},
        {"wardrobe", {"Wardrobe", "DoorLeft", "DoorRight"}},
        {"toilet", {"Toilet", "Seat"}},
    };
    for (const auto& [file, nodes] : cases) {
        tinygltf::Model model;
        std::string why;
        ASSERT_TRUE(loadGlb(kContent / "meshes" / (std::string(file) + ".glb"), model, why)) << why;
        std::vector<std::string> names;
        for (const auto& n : model.nodes) names.push_back(n.name);
        EXPECT_EQ(names.size(), nodes.size()) << file;
        for (const auto& n : nodes)
            EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << file << " " << n;
        EXPECT_EQ(model.scenes.at(0).nodes.size(), 1u) << file << ": one root, the parts are its children";
    }
}

TEST(ContentBaby, IsASkinnedDollWithItsSkeletonAndClips) {
    tinygltf::Model model;
    std::string why;
    ASSERT_TRUE(loadGlb(kContent / "meshes" / "baby.glb", model, why)) << why;
    ASSERT_EQ(model.skins.size(), 1u);
    const auto& skin = model.skins[0];
    std::set<std::string> joints;
    for (int j : skin.joints) joints.insert(model.nodes.at(std::size_t(j)).name);
    EXPECT_GE(joints.size(), 15u);
    // The joints the game's scene names: the ragdoll's and the IK's chains, the watching head.
    for (const char* name :
         {"root", "hips", "spine", "chest", "neck", "head", "jaw", "upperArm.L", "lowerArm.L", "hand.L", "upperArm.R",
          "lowerArm.R", "hand.R", "upperLeg.L", "lowerLeg.L", "foot.L", "upperLeg.R", "lowerLeg.R", "foot.R"})
        EXPECT_TRUE(joints.count(name)) << name;
    // Every joint rests unturned: the scene's skeleton is the joints' translations alone.
    for (int j : skin.joints) {
        const auto& r = model.nodes.at(std::size_t(j)).rotation;
        EXPECT_TRUE(r.empty() || (std::abs(r[0]) + std::abs(r[1]) + std::abs(r[2]) < 1e-6))
            << model.nodes.at(std::size_t(j)).name;
    }
    ASSERT_GE(skin.inverseBindMatrices, 0);
    EXPECT_EQ(model.accessors[std::size_t(skin.inverseBindMatrices)].count, skin.joints.size());

    // The skinned node and its primitive: every vertex bound to an existing joint.
    const auto doll = std::find_if(model.nodes.begin(), model.nodes.end(), [](const auto& n) { return n.skin == 0; });
    ASSERT_NE(doll, model.nodes.end());
    ASSERT_GE(doll->mesh, 0);
    for (const auto& p : model.meshes[std::size_t(doll->mesh)].primitives) {
        ASSERT_TRUE(p.attributes.count("JOINTS_0") && p.attributes.count("WEIGHTS_0"));
        const auto& ja = model.accessors[std::size_t(p.attributes.at("JOINTS_0"))];
        ASSERT_EQ(ja.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE);
        const auto& v = model.bufferViews[std::size_t(ja.bufferView)];
        const auto* bytes = model.buffers[std::size_t(v.buffer)].data.data() + v.byteOffset + ja.byteOffset;
        std::set<int> used;
        for (std::size_t i = 0; i < ja.count * 4; ++i) ASSERT_LT(std::size_t(bytes[i]), skin.joints.size());
        for (std::size_t i = 0; i < ja.count; ++i) used.insert(bytes[i * 4]);
        EXPECT_GE(used.size(), skin.joints.size() - 1) << "every joint but the root moves a part of the body";
        EXPECT_GE(ja.count, 3000u) << "vertices";
        const auto weights = floats(model, p.attributes.at("WEIGHTS_0"), 4);
        for (std::size_t i = 0; i < weights.size(); i += 4)
            ASSERT_NEAR(weights[i] + weights[i + 1] + weights[i + 2] + weights[i + 3], 1.0f, 1e-4f);
    }
    // One atlas for the whole doll (the scene swaps in the menacing "baby_skin_dark").
    std::set<std::string> materials;
    for (const auto& m : model.materials) materials.insert(m.name);
    EXPECT_EQ(materials, (std::set<std::string>{"baby_skin_pale"}));

    std::set<std::string> clips;
    for (const auto& a : model.animations) {
        clips.insert(a.name);
        ASSERT_FALSE(a.channels.empty()) << a.name;
        double length = 0;
        for (const auto& ch : a.channels) {
            EXPECT_TRUE(std::count(skin.joints.begin(), skin.joints.end(), ch.target_node)) << a.name;
            const auto& input = model.accessors[std::size_t(a.samplers.at(std::size_t(ch.sampler)).input)];
            ASSERT_EQ(input.maxValues.size(), 1u);
            length = std::max(length, input.maxValues[0]);
        }
        EXPECT_GT(length, 0.5) << a.name;
        EXPECT_LT(length, 10.0) << a.name;
    }
    EXPECT_EQ(clips,
              (std::set<std::string>{"idle", "breathing", "headTurn", "crawl", "sitUp", "stand", "reach", "scare"}));
}

// Shows that loadGlb can fail at all, using the first half of a good file: its header still
// announces the full length.
TEST(ContentMeshes, ABrokenGlbIsRejected) {
    const auto file = fs::temp_directory_path() / "hb_content_broken.glb";
    {
        std::ifstream in(kContent / "meshes" / "chair.glb", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The output stream is a temporary and closes at the end of this statement, so the
        // shortened file is complete on disk before it is loaded.
        std::ofstream(file, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    tinygltf::Model model;
    std::string why;
    EXPECT_FALSE(loadGlb(file, model, why));
    EXPECT_FALSE(why.empty());
    // The checks above are non-fatal, so the temporary file is removed even when one of them
    // fails.
    fs::remove(file);
}

struct TextureCase {
    const char* name;
    bool tiles;  // the baby's skins are atlases of the doll, not repeating surfaces
};

const TextureCase kTextures[] = {
    {"wood_floor", true},      {"wallpaper_damask", true}, {"wallpaper_stripes", true}, {"bathroom_tiles", true},
    {"ceiling_plaster", true}, {"fabric", true},           {"baby_skin_pale", false},   {"baby_skin_dark", false},
};

class TextureTest : public ::testing::TestWithParam<TextureCase> {};

TEST_P(TextureTest, DecodesSmallDarkAndTileable) {
    const auto& c = GetParam();
    std::vector<char> bytes;
    ASSERT_TRUE(hb::readFileBytes(kContent / "textures" / (std::string(c.name) + ".png"), bytes));
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    std::string why;
    ASSERT_TRUE(hb::decodeImageRgba(bytes.data(), bytes.size(), w, h, px, why)) << why;
    EXPECT_LE(w, 256);
    EXPECT_LE(h, 256);
    EXPECT_EQ(w & (w - 1), 0) << "a power of two wraps cleanly";
    EXPECT_EQ(h & (h - 1), 0);
    ASSERT_EQ(px.size(), std::size_t(w) * std::size_t(h) * 4);
    double sum = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) sum += (px[i] + px[i + 1] + px[i + 2]) / 3.0;
    const double mean = sum / (double(w) * h);
    EXPECT_LT(mean, 170) << "a house at night";
    EXPECT_GT(mean, 15) << "not black";
    if (!c.tiles) return;
    // Across the wrap the picture changes no more than between any two neighbouring columns
    // or rows inside it.
    auto at = [&](int x, int y, int ch) {
        return double(px[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4 + std::size_t(ch)]);
    };
    auto columnStep = [&](int a, int b) {
        double d = 0;
        for (int y = 0; y < h; ++y) d += std::abs(at(a, y, 0) - at(b, y, 0)) + std::abs(at(a, y, 1) - at(b, y, 1));
        return d / h;
    };
    auto rowStep = [&](int a, int b) {
        double d = 0;
        for (int x = 0; x < w; ++x) d += std::abs(at(x, a, 0) - at(x, b, 0)) + std::abs(at(x, a, 1) - at(x, b, 1));
        return d / w;
    };
    // (grout lines and plank ends are steps inside the picture too: compare with the largest)
    double inner = 0, innerRows = 0;
    for (int i = 0; i + 1 < w; ++i) inner = std::max(inner, columnStep(i, i + 1));
    for (int i = 0; i + 1 < h; ++i) innerRows = std::max(innerRows, rowStep(i, i + 1));
    EXPECT_LE(columnStep(w - 1, 0), inner + 2) << "seam at the left and right edges";
    EXPECT_LE(rowStep(h - 1, 0), innerRows + 2) << "seam at the top and bottom edges";
}

INSTANTIATE_TEST_SUITE_P(Content, TextureTest, ::testing::ValuesIn(kTextures),
                         [](const auto& info) { return std::string(info.param.name); });

// Effects are mixed to one loudness, the beds (music, ambience, radio static) under them.
enum class Mix { Effect, Bed };

struct SoundCase {
    const char* name;  // under content/audio/, as scenes name clips
    // Inclusive limits on the decoded length.
    float minSeconds, maxSeconds;
    Mix mix;
    bool loop;  // played looping: the end must run on into the start
};

const SoundCase kSounds[] = {
    {"sfx/baby_crying", 2, 8, Mix::Effect, false},
    {"sfx/knock", 0.5f, 3, Mix::Effect, false},
    {"sfx/sting", 1, 5, Mix::Effect, false},
    {"sfx/baby_laugh", 0.6f, 3, Mix::Effect, false},
    {"sfx/throw_thud", 0.3f, 2, Mix::Effect, false},
    {"sfx/door_creak_open", 0.5f, 3, Mix::Effect, false},
    {"sfx/door_creak_close", 0.5f, 3, Mix::Effect, false},
    {"sfx/locked_rattle", 0.4f, 3, Mix::Effect, false},
    {"sfx/toilet_flush", 2, 6, Mix::Effect, false},
    {"sfx/radio_static", 2, 6, Mix::Bed, true},
    {"sfx/footsteps", 1, 4, Mix::Effect, false},
    {"sfx/footstep", 0.1f, 1, Mix::Effect, false},
    {"sfx/frock", 0.5f, 3, Mix::Effect, false},
    {"sfx/pickup", 0.1f, 1, Mix::Effect, false},
    {"sfx/horror_swell", 2, 8, Mix::Effect, false},
    {"sfx/button_click", 0.03f, 0.5f, Mix::Effect, false},
    {"sfx/play_button", 0.3f, 3, Mix::Effect, false},
    {"sfx/page_turn", 0.05f, 1, Mix::Effect, false},
    {"ambience/night_loop", 20, 40, Mix::Bed, true},
    {"music/menu_loop", 20, 40, Mix::Bed, true},
    {"music/gameplay_loop", 20, 40, Mix::Bed, true},
    {"music/level_complete", 1, 6, Mix::Effect, false},
    {"music/level_fail", 1, 6, Mix::Effect, false},
    {"sfx/footstep_tiles", 0.1f, 1, Mix::Effect, false},
    {"sfx/baby_breath", 2, 8, Mix::Effect, false},
    {"music/hushabye_1", 20, 40, Mix::Bed, true},
    {"music/hushabye_2", 20, 40, Mix::Bed, true},
    {"music/hushabye_3", 20, 40, Mix::Bed, true},
    {"music/hushabye_4", 20, 40, Mix::Bed, true},
    {"music/hushabye_5", 20, 40, Mix::Bed, true},
};

// dBFS of the loudest 0.4 s (hop 0.1 s; the whole clip when shorter), as tools/gen_sounds.py
// measures it.
double loudnessDb(const std::vector<float>& s) {
    // At 22050 Hz the window is 8820 samples and the hop 2205. The rate is fixed here, so the
    // result is right only for clips at that rate.
    const std::size_t window = std::size_t(0.4 * 22050), hop = std::size_t(0.1 * 22050);
    // Holds a mean square, not a level in dB; the conversion happens once at the end.
    double best = 0;
    if (s.size() <= window) {
        for (float x : s) best += double(x) * x;
        // The lower bound of 1 keeps an empty clip from dividing by zero.
        best /= double(std::max<std::size_t>(1, s.size()));
    } else {
        // Only full windows count. A clip of one second has 7 of them, starting at samples 0 to
        // 13230; a tail shorter than a hop may stay unmeasured.
        for (std::size_t start = 0; start + window <= s.size(); start += hop) {
            double sum = 0;
            for (std::size_t i = start; i < start + window; ++i) sum += double(s[i]) * s[i];
            best = std::max(best, sum / double(window));
        }
    }
    // Ten times the log of a mean square equals twenty times the log of the RMS: 0.025 gives about
    // -16 dB. The floor turns pure silence into -120 dB instead of minus infinity.
    return 10 * std::log10(std::max(best, 1e-12));
}

class SoundTest : public ::testing::TestWithParam<SoundCase> {};

TEST_P(SoundTest, DecodesMonoAtItsLengthAndLoudness) {
    const auto& c = GetParam();
    // A fresh store for each clip. The content folder and the audio loaders must be in place
    // before get can resolve a name.
    hb::AssetStore assets;
    assets.setContentDir(kContent);
    hb::installAudioLoaders(assets);
    std::string why;
    const auto clip = assets.get<hb::AudioClip>(c.name, why);
    ASSERT_TRUE(clip) << why;
    ASSERT_TRUE(fs::is_regular_file(kContent / "audio" / (std::string(c.name) + ".ogg"))) << "an Ogg Vorbis file";
    // loudnessDb counts samples as time, so a second channel or another rate would shift its
    // windows as well as break the format.
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->frequency, 22050);
    EXPECT_GE(clip->length, c.minSeconds);
    EXPECT_LE(clip->length, c.maxSeconds);
    // long clips (music, ambience) are streamed as they play: their loudness is checked
    // on the decoded file
    std::string error;
    auto decoded = clip;
    // A streamed clip is decoded whole from its file here; other clips already hold the samples
    // used below.
    if (clip->streamed()) {
        std::vector<std::uint8_t> bytes;
        std::ifstream in(kContent / "audio" / (std::string(c.name) + ".ogg"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        decoded = hb::decodeOggVorbis(bytes, error);
        ASSERT_TRUE(decoded) << error;
    }
    const std::vector<float>& s = decoded->samples;
    ASSERT_GT(s.size(), 100u);
    float peak = 0;
    for (float x : s) peak = std::max(peak, std::abs(x));
    EXPECT_LE(peak, 0.95f) << "headroom: no clip peaks near full scale";
    // one loudness for the cues, a quieter one for the beds under them
    const double target = c.mix == Mix::Effect ? -16 : -22;
    // Effects may lie between -17.5 and -14.5 dB, beds between -23.5 and -20.5, so the two ranges
    // never meet.
    EXPECT_NEAR(loudnessDb(s), target, 1.5) << "mixed to the loudness of its kind";
    if (c.loop) {
        // Going round, the last sample is followed by the first. A cut that does not run
        // on makes a step there far larger than the signal's own steps around it (10 ms
        // either side); a seamless loop stays well inside them.
        const std::size_t n = 220;
        // Starts just above zero so that the limit is not zero when the samples around the loop
        // point are all equal.
        float around = 1e-6f;
        // Each round takes one step near the start and its mirror near the end. The jump from last
        // to first is not among them.
        for (std::size_t i = 1; i < n; ++i)
            around = std::max({around, std::abs(s[i] - s[i - 1]), std::abs(s[s.size() - i] - s[s.size() - i - 1])});
        // If the largest nearby step is 0.02, the jump may be at most 0.006.
        EXPECT_LE(std::abs(s.front() - s.back()), 0.3f * around) << "a click at the loop point";
    } else {
        // a one-shot starts and ends on silence (give or take the codec's ripple)
        EXPECT_LE(std::abs(s.front()), 0.05f);
        EXPECT_LE(std::abs(s.back()), 0.05f);
    }
}

// Test names may not contain a slash, so "sfx/knock" becomes "sfx_knock".
INSTANTIATE_TEST_SUITE_P(Content, SoundTest, ::testing::ValuesIn(kSounds), [](const auto& info) {
    std::string n = info.param.name;
    std::replace(n.begin(), n.end(), '/', '_');
    return n;
});

const nlohmann::json* childNamed(const nlohmann::json& object, const std::string& name) {
    if (!object.contains("children")) return nullptr;
    for (const auto& child : object["children"])
        if (child.value("name", "") == name) return &child;
    return nullptr;
}

// The nursery's music box winds down as the story goes on: each level's root plays the
// lullaby of that level (the clips detune level by level), and only while it is active.
TEST(ContentMusic, EachLevelsMusicBoxPlaysThatLevelsLullaby) {
    std::ifstream in(kContent / "scenes" / "gameplay.json");
    const auto scene = nlohmann::json::parse(in);
    const nlohmann::json* levels = nullptr;
    for (const auto& o : scene["objects"])
        if (o.value("name", "") == "Levels") levels = &o;
    ASSERT_TRUE(levels);
    int n = 0;
    for (const auto& level : (*levels)["children"]) {
        SCOPED_TRACE(level.value("name", ""));
        const nlohmann::json* box = childNamed(level, "MusicBox");
        ASSERT_TRUE(box);
        const auto& source = (*box)["components"][0];
        EXPECT_EQ(source["type"], "AudioSource");
        EXPECT_EQ(source["fields"]["clip"], "music/hushabye_" + std::to_string(++n));
        EXPECT_TRUE(source["fields"]["loop"]);
        EXPECT_TRUE(source["fields"]["playOnAwake"]);
        EXPECT_FALSE(level.value("active", true)) << "heard only in its own level";
    }
    EXPECT_EQ(n, 5);
}

TEST(ContentDocs, ReadmeTellsHowToRegenerate) {
    std::ifstream in(fs::path(HB_SOURCE_DIR) / "README.md");
    std::stringstream text;
    text << in.rdbuf();
    const auto readme = text.str();
    const auto section = readme.find("## Regenerating the content");
    ASSERT_NE(section, std::string::npos);
    // Finds the next heading of the same level; "###" subheadings do not match, as a space must
    // follow the second #. In the last section nothing is found, and the huge length that results
    // makes substr run to the end of the text.
    const auto next = readme.find("\n## ", section + 1);
    EXPECT_NE(readme.substr(section, next - section).find("tools/regenerate"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(fs::path(HB_SOURCE_DIR) / "tools" / "regenerate"));
}

}  // namespace
