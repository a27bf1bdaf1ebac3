// Cost of UI pointer hit tests over 500 elements: a canvas of 20 rows, each a panel of
// 25 buttons with a picture. A hit on a button (the usual tap), a miss that walks every
// element, a click by object path, and a frame in which the mouse is pressed and
// released over a button. Every benchmark reports its heap allocations per iteration
// ("allocs"): this program counts them with its own operator new.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <new>

#include "bench/bench_support.h"
#include "platform/core/world.h"
#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/services/device.h"
#include "platform/ui/elements.h"

namespace hb {
namespace {

constexpr int kRows = 20;
constexpr int kColumns = 25;  // 20 panels + 500 buttons

class BenchUi {
public:
    BenchUi() {
        EngineOptions o;
        o.contentDir = std::filesystem::path(HB_SOURCE_DIR) / "content";
        o.echoLog = false;
        o.reachability = Reachability::NotReachable;
        engine = std::make_unique<Engine>(o);
        World& w = engine->world();
        GameObject& canvas = w.createObject("Canvas");
        canvas.addComponent<Canvas>();
        for (int r = 0; r < kRows; ++r) {
            GameObject& row = w.createObject("Row" + std::to_string(r), &canvas);
            auto* rrt = row.addComponent<RectTransform>();
            rrt->anchorMin = {0, float(r) / kRows};
            rrt->anchorMax = {1, float(r + 1) / kRows};
            rrt->sizeDelta = {0, 0};
            for (int c = 0; c < kColumns; ++c) {
                GameObject& b = w.createObject("Button" + std::to_string(c), &row);
                auto* brt = b.addComponent<RectTransform>();
                brt->anchorMin = {float(c) / kColumns, 0};
                brt->anchorMax = {float(c + 1) / kColumns, 1};
                brt->sizeDelta = {-4, -4};
                b.addComponent<Image>();
                b.addComponent<Button>()->addListener([this] { ++clicks; });
            }
        }
        engine->runFrames(1);
    }
    // The centre of button (row, column) in pixels (1280 x 720).
    static glm::vec2 centre(int row, int column) {
        return {(float(column) + 0.5f) * 1280.0f / kColumns, (float(row) + 0.5f) * 720.0f / kRows};
    }
    std::unique_ptr<Engine> engine;
    long long clicks = 0;
};

void BM_UiHitTest500Hit(benchmark::State& state) {
    BenchUi ui;
    int i = 0;
    const long long before = g_allocations;
    for (auto _ : state) {
        const UiHit hit = ui.engine->ui().hitTest(BenchUi::centre(i % kRows, (i * 7) % kColumns));
        benchmark::DoNotOptimize(hit.receiver);
        ++i;
    }
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiHitTest500Hit);

void BM_UiHitTest500Miss(benchmark::State& state) {
    BenchUi ui;
    // Between two buttons: every element is looked at, none is hit.
    const glm::vec2 gap{1280.0f / kColumns, 720.0f / kRows * 0.5f};
    const long long before = g_allocations;
    for (auto _ : state) {
        const UiHit hit = ui.engine->ui().hitTest(gap);
        benchmark::DoNotOptimize(hit.target);
    }
    if (ui.engine->ui().hitTest(gap).target) state.SkipWithError("the gap was hit");
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UiHitTest500Miss);

void BM_UiClickPath500(benchmark::State& state) {
    BenchUi ui;
    for (auto _ : state) {
        const ClickResult r = ui.engine->ui().clickPath("Canvas/Row17/Button23");
        benchmark::DoNotOptimize(r.clicked);
    }
    if (ui.clicks != state.iterations()) state.SkipWithError("not every click landed");
}
BENCHMARK(BM_UiClickPath500);

// A whole frame (all services) in which the mouse is pressed and released on a button.
void BM_UiFrameWithClick500(benchmark::State& state) {
    BenchUi ui;
    ScriptedInput& script = ui.engine->input().scripted();
    script.setPointer(BenchUi::centre(10, 12));
    ui.engine->runFrames(1);
    const long long before = g_allocations;
    for (auto _ : state) {
        script.press(Control::mouse(0));
        script.release(Control::mouse(0));
        ui.engine->world().step(1.0f / 60);
    }
    state.counters["allocs"] = benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
    if (ui.clicks != state.iterations()) state.SkipWithError("not every click landed");
}
BENCHMARK(BM_UiFrameWithClick500);

}  // namespace
}  // namespace hb

BENCHMARK_MAIN();
