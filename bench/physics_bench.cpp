// Physics benchmarks: ray casts against a crowded scene, and physics steps with many
// trigger volumes and moving bodies (events delivered to components).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>

#include "bench/bench_support.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace hb {

namespace {

EngineOptions quiet() { return bench::quietOptions(); }

// Aborts when the build reports failure, so a benchmark can't go on to time a half-built scene.
void build(Engine& engine, const std::string& json) {
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), json, "bench.json");
    if (!r.ok) std::abort();
}

std::string v3(float x, float y, float z) {
    std::ostringstream s;
    s << "[" << x << ", " << y << ", " << z << "]";
    return s.str();
}

}  // namespace

// Counts what reaches a trigger volume.
class BenchTriggerCounter : public Component {
public:
    // Static, so the events of all the volumes add up in one count. It outlives an engine, which
    // is why the step benchmark zeroes it before timing.
    static inline long events = 0;
    void onTriggerEnter(Collider&) override { ++events; }
    void onTriggerStay(Collider&) override { ++events; }
    void onTriggerExit(Collider&) override { ++events; }
    static void reflect(TypeBuilder<BenchTriggerCounter>&) {}
};

// Keeps its body going round a circle about the origin: by velocity when dynamic, by
// movePosition when kinematic, or by moving its transform.
class BenchOrbiter : public Component {
public:
    float radius = 10;
    float speed = 5;  // metres per second
    float phase = 0;
    int mode = 0;  // 0 velocity, 1 movePosition, 2 transform
    // The target point comes from the world's time, not from the last position, so errors don't
    // add up. Dividing speed by radius keeps the pace in metres per second: radius 10 and speed 5
    // turn 0.5 radians a second. Modes 0 and 1 need a Rigidbody on the same object, as the pointer
    // is used unchecked.
    void fixedUpdate() override {
        const float t = float(world().time().time());
        const float a = phase + t * speed / radius;
        const glm::vec3 at(radius * std::cos(a), 1, radius * std::sin(a));
        auto* rb = gameObject().getComponent<Rigidbody>();
        if (mode == 0) {
            // The velocity that covers the whole gap in one physics step: 0.1 m at a step of 0.02
            // s gives 5 m/s. A body pushed off its circle is steered back on the next step.
            const glm::vec3 towards = at - transform().position();
            rb->setVelocity(towards / world().time().fixedDeltaTime());
        } else if (mode == 1) {
            rb->movePosition(at);
        } else {
            transform().setPosition(at);
        }
    }
    // These names must match the field keys that triggerScene writes. It writes no speed, so that
    // keeps its default of 5.
    static void reflect(TypeBuilder<BenchOrbiter>& t) {
        t.field("radius", &BenchOrbiter::radius)
            .field("speed", &BenchOrbiter::speed)
            .field("phase", &BenchOrbiter::phase)
            .field("mode", &BenchOrbiter::mode);
    }
};

namespace {

// 2,000 colliders (boxes, spheres, capsules, a few of them triggers) over 200 × 200 m.
std::string crowdedScene() {
    // The fixed seed repeats the same scene from run to run, which keeps timings comparable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-100, 100), up(0, 10), size(0.3f, 3);
    std::ostringstream s;
    s << R"({"objects": [)";
    // Layer, shape and trigger flag all come from the index. Every tenth object is a trigger, 200
    // in all, and as those indices are even they fall on layers 0 and 2 alone.
    for (int i = 0; i < 2000; ++i) {
        if (i) s << ",";
        s << R"({"name": "C)" << i << R"(", "layer": )" << (i % 4) << R"(, "position": )"
          << v3(across(rng), up(rng), across(rng)) << R"(, "rotation": )" << v3(0, float(i % 90), 0)
          << R"(, "components": [{"type": ")";
        // The text so far stops inside the quotes of the type name. Each case finishes the name
        // and leaves its fields object open for the isTrigger entry that follows the switch.
        switch (i % 3) {
            case 0:
                s << R"(BoxCollider", "fields": {"size": )" << v3(size(rng), size(rng), size(rng));
                break;
            case 1:
                s << R"(SphereCollider", "fields": {"radius": )" << size(rng) / 2;
                break;
            default:
                s << R"(CapsuleCollider", "fields": {"radius": )" << size(rng) / 3 << R"(, "height": )"
                  << size(rng) * 2;
        }
        s << R"(, "isTrigger": )" << (i % 10 == 0 ? "true" : "false") << "}}]}";
    }
    s << "]}";
    return s.str();
}

struct Ray3 {
    glm::vec3 origin, direction;
};

std::vector<Ray3> someRays() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-100, 100), unit(-1, 1);
    std::vector<Ray3> rays;
    for (int i = 0; i < 1000; ++i) {
        // Lowering y by 0.5 puts it between -1.5 and 0.5, so about three rays in four point down.
        // They start at height 12, above every collider's centre.
        glm::vec3 d(unit(rng), unit(rng) - 0.5f, unit(rng));
        rays.push_back({glm::vec3(across(rng), 12, across(rng)), glm::normalize(d)});
    }
    return rays;
}

void BM_Raycast1000Against2000Colliders(benchmark::State& state) {
    Engine engine{quiet()};
    build(engine, crowdedScene());
    const std::vector<Ray3> rays = someRays();
    // Argument 0 stands for no limit; 30 stops the rays at 30 m, as their directions have unit
    // length.
    const float reach = state.range(0) == 0 ? std::numeric_limits<float>::infinity() : float(state.range(0));
    // The masked run keeps layers 0 and 2, which hold 1,000 of the 2,000 colliders.
    const int mask = state.range(1) ? (1 << 0) | (1 << 2) : layers::All;
    long hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        for (const Ray3& r : rays) hits += engine.physics().raycast(r.origin, r.direction, hit, reach, mask);
        // Keeps the compiler from dropping the casts as unused work.
        benchmark::DoNotOptimize(hit);
    }
    // Each iteration casts 1,000 rays, so hits per iteration is already the figure per 1,000.
    state.counters["hits_per_1000"] = double(hits) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * 1000);  // rays
}
BENCHMARK(BM_Raycast1000Against2000Colliders)
    ->ArgsProduct({{0, 30}, {0, 1}})
    ->ArgNames({"reach", "masked"})
    ->Unit(benchmark::kMicrosecond);

// 500 trigger volumes on a grid and 200 bodies going round through them.
std::string triggerScene(int mode) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> radius(4, 45), phase(0, 6.283f);
    std::ostringstream s;
    s << R"({"objects": [)";
    // 25 columns by 20 rows, 4 m apart and centred on the origin: volume 0 is at (-48, 1, -38).
    // Boxes of 2 m leave gaps of 2 m, so a circling body keeps entering and leaving them.
    for (int i = 0; i < 500; ++i) {
        if (i) s << ",";
        s << R"({"name": "V)" << i << R"(", "position": )"
          << v3((float(i % 25) - 12) * 4, 1, (float(i / 25) - 9.5f) * 4)
          << R"(, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 2, 2]}},)"
          << R"( {"type": "BenchTriggerCounter"}]})";
    }
    // Each body starts where BenchOrbiter puts it at time 0, so it doesn't jump on the first step.
    // Only mode 0 makes it dynamic.
    for (int j = 0; j < 200; ++j) {
        const float r = radius(rng), p = phase(rng);
        s << R"(, {"name": "B)" << j << R"(", "position": )" << v3(r * std::cos(p), 1, r * std::sin(p))
          << R"(, "components": [{"type": "SphereCollider", "fields": {"radius": 0.4}},)"
          << R"( {"type": "Rigidbody", "fields": {"useGravity": false, "isKinematic": )"
          << (mode == 0 ? "false" : "true") << R"(}}, {"type": "BenchOrbiter", "fields": {"radius": )" << r
          << R"(, "phase": )" << p << R"(, "mode": )" << mode << "}}]}";
    }
    s << "]}";
    return s.str();
}

void BM_StepWith500TriggersAnd200MovingBodies(benchmark::State& state) {
    Engine engine{quiet()};
    // The scene text refers to both components by name, so they are registered before it is built.
    Registry::global().component<BenchTriggerCounter>("BenchTriggerCounter");
    Registry::global().component<BenchOrbiter>("BenchOrbiter");
    build(engine, triggerScene(int(state.range(0))));
    World& world = engine.world();
    for (int i = 0; i < 50; ++i) world.step(0.02f);  // under way
    // Zeroed after the warm-up, so that the count covers just the timed steps that it is divided
    // by.
    BenchTriggerCounter::events = 0;
    for (auto _ : state) world.step(0.02f);  // one frame, one physics step
    state.counters["events_per_step"] = double(BenchTriggerCounter::events) / double(state.iterations());
}
BENCHMARK(BM_StepWith500TriggersAnd200MovingBodies)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("dynamic0_movePosition1_transform2")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace hb

BENCHMARK_MAIN();
