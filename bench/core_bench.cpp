// Cost of the engine core: one frame of 10,000 per-frame components, 10,000 routines
// resumed each frame, and loading a 5,000-object scene file. Every benchmark also
// reports the heap allocations it makes ("allocs" per iteration): this program replaces
// the global operator new with a counting one. A steady-state frame should make none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>

#include "bench/bench_support.h"
#include "platform/core/world.h"
#include "platform/data/registry.h"
#include "platform/data/scene_loader.h"
#include "platform/engine/engine.h"

namespace hb {
namespace {

constexpr float kFrame = 1.0f / 60;

// prefix + number (g++ 12 at -O3 warns falsely about `"x" + std::to_string(n)`).
std::string named(const char* prefix, long n) {
    std::string s(prefix);
    s += std::to_string(n);
    return s;
}
constexpr int kObjects = 10000;

// The typical per-frame component: reads the clock, moves its object a little.
class Spinner : public Component {
public:
    float speed = 1;
    void update() override {
        transform().setLocalPosition(transform().localPosition() + glm::vec3(0, speed * world().time().deltaTime(), 0));
    }
};

// A scene prop with the usual kinds of fields.
class BenchProp : public Component {
public:
    int count = 0;
    float weight = 1;
    std::string label;
    glm::vec3 offset{0};
    Handle<GameObject> link;
    static void reflect(TypeBuilder<BenchProp>& t) {
        t.field("count", &BenchProp::count)
            .field("weight", &BenchProp::weight)
            .field("label", &BenchProp::label)
            .field("offset", &BenchProp::offset)
            .field("link", &BenchProp::link);
    }
};

EngineOptions quiet() { return bench::quietOptions(); }

// Steps `world` once per iteration and reports the allocations per frame.
void measureFrames(benchmark::State& state, World& world) {
    for (int i = 0; i < 5; ++i) world.step(kFrame);  // starts done, lists settled
    const long long before = g_allocations;
    for (auto _ : state) world.step(kFrame);
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
}

void BM_CoreFrame_10000Components(benchmark::State& state) {
    Log log;
    log.setEcho(false);
    World world(log);
    for (int i = 0; i < kObjects; ++i) world.createObject(named("O", i)).addComponent<Spinner>();
    measureFrames(state, world);
    state.counters["components"] = kObjects;
}
BENCHMARK(BM_CoreFrame_10000Components)->Unit(benchmark::kMicrosecond);

// The same frame with every engine service hooked in (audio, render, …).
void BM_EngineFrame_10000Components(benchmark::State& state) {
    Engine engine(quiet());
    for (int i = 0; i < kObjects; ++i) engine.world().createObject(named("O", i)).addComponent<Spinner>();
    measureFrames(state, engine.world());
}
BENCHMARK(BM_EngineFrame_10000Components)->Unit(benchmark::kMicrosecond);

Routine everyFrame(int& resumed) {
    for (;;) {
        co_await nextFrame();
        ++resumed;
    }
}
Routine gameSeconds(int& resumed) {
    for (;;) {
        co_await seconds(0.05);
        ++resumed;
    }
}

// 10,000 routines, 100 on each of 100 objects; `Arg(0)`: every one resumes every frame,
// `Arg(1)`: timed waits of 0.05 s, so a third of them are due in any frame.
void BM_Routines_10000(benchmark::State& state) {
    Log log;
    log.setEcho(false);
    World world(log);
    int resumed = 0;
    for (int o = 0; o < 100; ++o) {
        auto* c = world.createObject(named("R", o)).addComponent<Component>();
        for (int r = 0; r < 100; ++r) c->startRoutine(state.range(0) == 0 ? everyFrame(resumed) : gameSeconds(resumed));
    }
    measureFrames(state, world);
    state.counters["resumed"] = benchmark::Counter(double(resumed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Routines_10000)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A scene file of 5,000 objects: 1,000 rooms of 4 props each, every prop with fields
// and a reference to its room.
std::filesystem::path writeScene(const std::filesystem::path& dir) {
    Json rooms = Json::array();
    for (int r = 0; r < 1000; ++r) {
        Json room{
            {"id", named("room", r)}, {"name", named("Room", r)}, {"position", {r, 0, 0}}, {"children", Json::array()}};
        for (int p = 0; p < 4; ++p)
            room["children"].push_back({{"name", named("Prop", p)},
                                        {"tag", "baby"},
                                        {"position", {0, p, 0}},
                                        {"rotation", {0, 90 * p, 0}},
                                        {"components",
                                         {{{"type", "BenchProp"},
                                           {"fields",
                                            {{"count", p},
                                             {"weight", 0.5},
                                             {"label", "prop"},
                                             {"offset", {1, 2, 3}},
                                             {"link", named("@room", r)}}}}}}});
        rooms.push_back(room);
    }
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "scenes" / "big.json") << Json{{"objects", rooms}}.dump();
    return "scenes/big.json";
}

void BM_LoadScene_5000Objects(benchmark::State& state) {
    Registry::global().component<BenchProp>("BenchProp");
    const auto dir = std::filesystem::temp_directory_path() / (named("hb-core-bench-", getpid()));
    EngineOptions o = quiet();
    o.contentDir = dir;
    const auto file = writeScene(dir);
    Engine engine(o);
    std::size_t objects = 0;
    for (auto _ : state) {
        BuildResult r = engine.sceneLoader().buildFile(engine.world(), file);
        if (!r.ok) {
            state.SkipWithError(r.errors.front().c_str());
            break;
        }
        objects = engine.world().objectCount();
        state.PauseTiming();
        engine.world().clear();
        state.ResumeTiming();
    }
    state.counters["objects"] = double(objects);
    state.counters["objects_per_s"] =
        benchmark::Counter(double(objects), benchmark::Counter::kIsIterationInvariantRate);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_LoadScene_5000Objects)->Unit(benchmark::kMillisecond);

// The first frames after the load (starts of 4,000 components), then steady frames.
void BM_FrameAfterLoad_5000Objects(benchmark::State& state) {
    Registry::global().component<BenchProp>("BenchProp");
    const auto dir = std::filesystem::temp_directory_path() / (named("hb-core-bench-frame-", getpid()));
    EngineOptions o = quiet();
    o.contentDir = dir;
    const auto file = writeScene(dir);
    Engine engine(o);
    if (!engine.sceneLoader().buildFile(engine.world(), file).ok) state.SkipWithError("scene did not build");
    measureFrames(state, engine.world());
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FrameAfterLoad_5000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hb

BENCHMARK_MAIN();
