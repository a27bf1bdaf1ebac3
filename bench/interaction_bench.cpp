// The interaction manager's cost per frame in a room with 200 interactables: the look
// ray and, with an object held, the put-back ray (two ray casts a frame), the label and
// hints, the view step. Counts heap allocations per frame (0 expected once running).
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>

#include "bench/bench_support.h"
#include "gameplay/gameplay_types.h"
#include "interaction/interaction_manager.h"
#include "interaction/interaction_types.h"
#include "platform/core/world.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "staging/staging_types.h"

namespace hb {
namespace {

std::string room() {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-10, 10), up(0.1f, 2.5f);
    std::ostringstream s;
    s << R"({"objects": [{"name": "Floor", "position": [0, -0.1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 0.2, 40]}}]},
        {"template": "Player", "name": "Player"},
        {"name": "Cup", "id": "cup", "position": [0, 1.6, 1], "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 0.2]}},
          {"type": "Rigidbody", "fields": {"useGravity": false}},
          {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "Cup", "enableSounds": false}}]},
        {"name": "Spot", "position": [0, 1.6, 3], "components": [{"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}},
          {"type": "VeskPutBackScript", "fields": {"myPickupObject": "@cup", "IntractionDistance": 5}}]})";
    for (int i = 0; i < 199; ++i) {
        float x = across(rng), z = across(rng);
        if (std::abs(x) < 1 && z > 0) x += 2;  // keep the line of sight to the spot clear
        s << R"(, {"name": "Thing)" << i << R"(", "position": [)" << x << ", " << up(rng) << ", " << z
          << R"(], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}, {"type": "Rigidbody", "fields": {"isKinematic": true}},
            {"type": "VeskInteractablePickupScript", "fields": {"interactionString": "A thing to pick up", "enableSounds": false}}]})";
    }
    s << "]}";
    return s.str();
}

// held: the cup is held (look ray and put-back ray); otherwise the cup is targeted.
void run(benchmark::State& state, bool held) {
    registerGameplayTypes();
    registerInteractionTypes();
    registerStagingTypes();
    Engine engine(bench::quietOptions());
    if (!engine.loadContent().empty()) std::abort();
    const BuildResult r = engine.sceneLoader().buildText(engine.world(), room(), "bench.json");
    if (!r.ok) std::abort();
    engine.world().runFrames(2);
    auto* manager = engine.world().findObjectOfType<VeskInteractionManagerScript>();
    if (held) {
        engine.input().scripted().tap(101);
        engine.world().runFrames(3);
        if (!manager->currentHeldObject) std::abort();
    } else if (!manager->currentInteractableObject) {
        std::abort();
    }
    for (int i = 0; i < 60; ++i) manager->update();  // warm: labels and lists at their size
    const long long before = g_allocations;
    for (auto _ : state) manager->update();
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
    state.counters["rays"] = held ? 2 : 1;
}

void BM_InteractionManager_Targeting(benchmark::State& state) { run(state, false); }
void BM_InteractionManager_Holding(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_InteractionManager_Targeting);
BENCHMARK(BM_InteractionManager_Holding);

// A whole frame of that room with the cup held (physics, every component, the manager).
void BM_InteractionRoomFrame(benchmark::State& state) {
    registerGameplayTypes();
    registerInteractionTypes();
    registerStagingTypes();
    Engine engine(bench::quietOptions());
    if (!engine.loadContent().empty()) std::abort();
    if (!engine.sceneLoader().buildText(engine.world(), room(), "bench.json").ok) std::abort();
    engine.world().runFrames(2);
    engine.input().scripted().tap(101);
    engine.world().runFrames(60);
    const long long before = g_allocations;
    for (auto _ : state) engine.world().step(1.0f / 60);
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InteractionRoomFrame);

}  // namespace
}  // namespace hb

BENCHMARK_MAIN();
