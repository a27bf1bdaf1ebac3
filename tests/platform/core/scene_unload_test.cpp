// Unloading a scene tears its roots down in file order. While it runs, a callback of one
// root sees the roots torn down before it as gone (absent handles, not found) and the ones
// after it as still there; a kept object stays, and objects made by the callbacks survive.
#include "platform/data/registry.h"
#include "tests/platform/test_support.h"

namespace hb {
namespace {

class UnloadWitness : public Component {
public:
    static inline std::vector<std::string>* seen = nullptr;
    Handle<GameObject> first;
    void onDestroy() override {
        std::string line = gameObject().name() + ":";
        for (const char* other : {"A", "B", "C", "Kept"}) line += world().find(other) ? std::string(" ") + other : "";
        line += first ? " first-alive" : " first-gone";
        seen->push_back(line);
        if (gameObject().name() == "C") world().createObject("MadeDuringUnload");
    }
    static void reflect(TypeBuilder<UnloadWitness>& t) { t.field("first", &UnloadWitness::first); }
};

TEST(SceneUnloadTest, CallbacksSeeEarlierRootsGoneAndLaterOnesStill) {
    Registry::global().component<UnloadWitness>("UnloadWitness");
    std::vector<std::string> seen;
    UnloadWitness::seen = &seen;
    Engine engine(test::quietOptions());
    test::buildScene(engine, R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "UnloadWitness", "fields": {"first": "@a"}}]},
        {"name": "Kept"},
        {"name": "B", "components": [{"type": "UnloadWitness", "fields": {"first": "@a"}}]},
        {"name": "C", "components": [{"type": "UnloadWitness", "fields": {"first": "@a"}}]}
    ]})");
    World& world = engine.world();
    world.keepAcrossLoads(*world.findByPath("Kept"));
    world.unloadSceneObjects();
    UnloadWitness::seen = nullptr;
    EXPECT_EQ(seen,
              (std::vector<std::string>{"A: B C Kept first-alive", "B: C Kept first-gone", "C: Kept first-gone"}));
    ASSERT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.roots()[0]->name(), "Kept");
    EXPECT_EQ(world.roots()[1]->name(), "MadeDuringUnload");
}

}  // namespace
}  // namespace hb
