// How the engine's costs grow with a scene's size: building a scene from its file, the
// first physics step after the load, a later step, and unloading it, for scenes of
// 1,000, 10,000 and 100,000 objects (each a static 1 m box collider on a grid, one in
// ten under a parent of ten). Prints one RESULT line per size with the cost per object,
// so that growth reads straight off one run: a linear cost keeps its per-object figure.
// Then one body whose bone (a child object) carries 500 and 5,000 sphere colliders, as a
// ragdoll bone of a damaged scene may: building it, and 20 frames in which the body is
// carried and the bone turns within it, and unloading it, per collider.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/services/device.h"

using Clock = std::chrono::steady_clock;

namespace {

double usSince(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

std::string sceneJson(int objects) {
    std::ostringstream s;
    s << R"({"objects": [)"
      << "\n";
    const int side = 1 + int(std::sqrt(double(objects)));
    for (int i = 0; i < objects; i += 10) {
        if (i) s << ",\n";
        s << R"({"name": "Group)" << i << R"(", "position": [)" << (i % side) * 2 << ", 0, " << (i / side) * 2
          << R"(], "components": [{"type": "BoxCollider"}], "children": [)";
        for (int k = 1; k < 10 && i + k < objects; ++k) {
            if (k > 1) s << ", ";
            s << R"({"name": "Box)" << i + k << R"(", "position": [0, )" << k * 2
              << R"(, 0], "components": [{"type": "BoxCollider"}]})";
        }
        s << "]}";
    }
    s << "\n]}";
    return s.str();
}

struct Figures {
    double load = 0, firstStep = 0, laterStep = 0, unload = 0;
};

Figures run(int objects) {
    hb::EngineOptions options;
    options.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
    options.echoLog = false;
    options.headless = true;
    options.reachability = hb::Reachability::NotReachable;
    auto engine = std::make_unique<hb::Engine>(options);
    hb::World& world = engine->world();
    const std::string text = sceneJson(objects);
    Figures f;
    Clock::time_point t0 = Clock::now();
    const hb::BuildResult built = engine->sceneLoader().buildText(world, text, "scale.json");
    f.load = usSince(t0);
    if (!built.ok) {
        for (const auto& e : built.errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
    t0 = Clock::now();
    world.step(0.02f);
    f.firstStep = usSince(t0);
    for (int i = 0; i < 5; ++i) world.step(0.02f);
    t0 = Clock::now();
    world.step(0.02f);
    f.laterStep = usSince(t0);
    t0 = Clock::now();
    world.unloadSceneObjects();
    f.unload = usSince(t0);
    return f;
}

// A kinematic body carried about, its bone turning: every collider moves each frame.
std::string boneJson(int colliders) {
    std::ostringstream s;
    s << R"({"objects": [{"name": "Body", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}],)"
      << R"( "children": [{"name": "Bone", "position": [0, 1, 0], "components": [)";
    for (int i = 0; i < colliders; ++i) {
        if (i) s << ", ";
        const double a = i * 0.618034 * 6.2831853;
        s << R"({"type": "SphereCollider", "fields": {"radius": 0.05, "center": [)" << 0.3 * std::cos(a) << ", "
          << 0.3 * (double(i) / colliders - 0.5) << ", " << 0.3 * std::sin(a) << "]}}";
    }
    s << "]}]}]}";
    return s.str();
}

struct BoneFigures {
    double load = 0, frames = 0, unload = 0;
};

BoneFigures runBone(int colliders) {
    hb::EngineOptions options;
    options.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
    options.echoLog = false;
    options.headless = true;
    options.reachability = hb::Reachability::NotReachable;
    auto engine = std::make_unique<hb::Engine>(options);
    hb::World& world = engine->world();
    BoneFigures f;
    Clock::time_point t0 = Clock::now();
    const hb::BuildResult built = engine->sceneLoader().buildText(world, boneJson(colliders), "bone.json");
    world.step(0.02f);
    f.load = usSince(t0);
    if (!built.ok) {
        for (const auto& e : built.errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::exit(1);
    }
    hb::Transform& body = world.find("Body")->transform();
    hb::Transform& bone = world.find("Bone")->transform();
    t0 = Clock::now();
    for (int i = 1; i <= 20; ++i) {
        body.setLocalPosition({0.01f * float(i), 0, 0});
        bone.setLocalRotation(glm::angleAxis(0.05f * float(i), glm::vec3(0, 0, 1)));
        world.step(0.02f);
    }
    f.frames = usSince(t0);
    t0 = Clock::now();
    world.unloadSceneObjects();
    f.unload = usSince(t0);
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    int largest = 100000;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--largest") == 0 && i + 1 < argc)
            largest = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: scale [--largest N]\n");
            return 2;
        }
    }
    double perObject10k[4] = {};
    for (int n = 1000; n <= largest; n *= 10) {
        const Figures f = run(n);
        const double per[4] = {f.load / n, f.firstStep / n, f.laterStep / n, f.unload / n};
        std::printf(
            "RESULT objects=%d load_us_per_object=%.3f first_step_us_per_object=%.4f "
            "later_step_us_per_object=%.4f unload_us_per_object=%.3f\n",
            n, per[0], per[1], per[2], per[3]);
        if (n == 10000) std::copy(per, per + 4, perObject10k);
        if (n == 100000 && perObject10k[0] > 0)
            std::printf("growth 10k -> 100k (per object, 1.0 = linear): load %.2f, first step %.2f, unload %.2f\n",
                        per[0] / perObject10k[0], per[1] / perObject10k[1], per[3] / perObject10k[3]);
    }
    double perCollider500[3] = {};
    for (int n : {500, 5000}) {
        const BoneFigures f = runBone(n);
        const double per[3] = {f.load / n, f.frames / n, f.unload / n};
        std::printf(
            "RESULT bone_colliders=%d load_us_per_collider=%.3f frames20_us_per_collider=%.3f "
            "unload_us_per_collider=%.3f (20 frames %.1f ms)\n",
            n, per[0], per[1], per[2], f.frames / 1000);
        if (n == 500)
            std::copy(per, per + 3, perCollider500);
        else
            std::printf(
                "growth 500 -> 5,000 colliders on one bone (per collider, 1.0 = linear): load %.2f, "
                "20 frames %.2f, unload %.2f\n",
                per[0] / perCollider500[0], per[1] / perCollider500[1], per[2] / perCollider500[2]);
    }
    return 0;
}
