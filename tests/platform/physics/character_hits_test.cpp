// The character controller's hits of its last move outlive what they name: a collider or
// object destroyed after the move reads as null, not as freed memory.
#include <gmock/gmock.h>

#include "physics_test_support.h"

namespace hb {
namespace {

constexpr const char* kCrate = R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"name": "Crate", "position": [2, 1, 0], "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 4]}}]},
    {"name": "Player", "position": [0, 1.05, 0], "components": [{"type": "CharacterController"}]}
]})";

struct HitsCase {
    const char* name;
    bool destroyObject;  // else the collider only
};

class PhysicsCharacterHitsTest : public test::PhysicsFixture, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(PhysicsCharacterHitsTest, AHitOfWhatWasDestroyedReadsAsNull) {
    test::buildScene(engine, kCrate);
    steps(1);
    auto& cc = *find("Player").getComponent<CharacterController>();
    cc.move(glm::vec3(2, -0.1f, 0));
    std::vector<std::string> touched;
    for (const auto& h : cc.hits()) touched.push_back(h.gameObject ? h.gameObject->name() : "?");
    ASSERT_THAT(touched, ::testing::Contains("Crate"));

    GameObject& crate = find("Crate");
    if (GetParam().destroyObject)
        world().destroy(crate);
    else
        world().destroy(*crate.getComponent<BoxCollider>());
    steps(1);  // the destroy takes effect at the end of the frame; no new move

    for (const auto& h : cc.hits()) {
        if (h.gameObject && h.gameObject->name() == "Floor") {
            EXPECT_NE(h.collider.get(), nullptr);
            continue;
        }
        EXPECT_EQ(h.collider.get(), nullptr);
        if (GetParam().destroyObject)
            EXPECT_EQ(h.gameObject.get(), nullptr);
        else
            ASSERT_NE(h.gameObject.get(), nullptr) << "the object stays, only its collider went";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicsCharacterHitsTest,
                         ::testing::Values(HitsCase{"Object", true}, HitsCase{"Collider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb
