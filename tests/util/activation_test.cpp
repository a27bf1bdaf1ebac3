// The activation behaviours: AutoActive, SetActiveStatus, SetActiveStatusMultiObj.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/util/util_test_support.h"
#include "util/auto_active.h"

namespace hb {
namespace {

// A holder with one activation component (Delay 2) and two targets; `targetsActive`
// is where the targets start.
std::string scene(const std::string& type, const std::string& status, bool targetsActive) {
    // Only the targets' starting state varies; the holder is always built active, since its
    // enabling is what starts the wait.
    const std::string on = targetsActive ? "true" : "false";
    std::string fields = R"("activeStatus": ")" + status + R"(", "Delay": 2)";
    // AutoActive is given only T1, which leaves T2 as a control that must not change.
    // SetActiveStatus gets no target at all, because it acts on its own holder.
    if (type == "AutoActive") fields += R"(, "TargetObj": "@t1")";
    // The null between the two targets checks that an empty entry is skipped without an error and
    // does not keep T2 from being reached.
    if (type == "SetActiveStatusMultiObj") fields += R"(, "Obj": ["@t1", null, "@t2"])";
    return R"({"objects": [
        {"id": "holder", "name": "Holder", "components": [{"type": ")" +
           type + R"(", "fields": {)" + fields + R"(}}]},
        {"id": "t1", "name": "T1", "active": )" +
           on + R"(},
        {"id": "t2", "name": "T2", "active": )" +
           on + R"(}]})";
}

struct Case {
    const char* type;
    const char* status;
    bool targetsStartActive;
    // After the wait: holder, T1, T2 (active or not).
    bool holder, t1, t2;
};
// GoogleTest finds this overload by argument-dependent lookup and prints a failing case as its
// type and status instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.type << " " << c.status; }

const Case kCases[] = {
    {"AutoActive", "Active", false, true, true, false},
    {"AutoActive", "DeActive", true, true, false, true},
    {"SetActiveStatus", "DeActive", true, false, true, true},
    {"SetActiveStatus", "Active", true, true, true, true},
    {"SetActiveStatusMultiObj", "Active", false, true, true, true},
    {"SetActiveStatusMultiObj", "DeActive", true, true, false, false},
};

class ActivationTest : public test::UtilFixture, public ::testing::WithParamInterface<Case> {
protected:
    void expectState(bool holder, bool t1, bool t2) {
        EXPECT_EQ(active("Holder"), holder);
        EXPECT_EQ(active("T1"), t1);
        EXPECT_EQ(active("T2"), t2);
    }
    void expectUnchanged() { expectState(true, GetParam().targetsStartActive, GetParam().targetsStartActive); }
};

TEST_P(ActivationTest, AppliesTheStatusOnceTheDelayHasPassed) {
    const Case& c = GetParam();
    build(scene(c.type, c.status, c.targetsStartActive));
    // The Delay is 2 s, so checks at 1.9 s and 2.1 s catch a wait that ends too early as well as
    // one that ends too late.
    engine.runSeconds(1.9);
    expectUnchanged();
    engine.runSeconds(0.2);
    expectState(c.holder, c.t1, c.t2);
    EXPECT_EQ(errors(), 0);
}

TEST_P(ActivationTest, DeactivatingTheHolderCancelsTheWaitAndTheNextEnablingRearmsIt) {
    const Case& c = GetParam();
    build(scene(c.type, c.status, c.targetsStartActive));
    engine.runSeconds(1);
    object("Holder").setActive(false);
    // The old wait would have ended during this pause, 2 s after the build. Had it survived the
    // deactivation, the targets would already differ at the next check.
    engine.runSeconds(1.5);
    object("Holder").setActive(true);
    engine.runSeconds(1.9);  // 3.9 s after the first enabling: that wait is gone
    expectUnchanged();
    engine.runSeconds(0.2);
    expectState(c.holder, c.t1, c.t2);
}

TEST_P(ActivationTest, DisablingTheComponentLeavesTheWaitRunning) {
    const Case& c = GetParam();
    build(scene(c.type, c.status, c.targetsStartActive));
    Component* component = object("Holder").getComponentByName(c.type);
    ASSERT_NE(component, nullptr);
    engine.runSeconds(1);
    // Unlike deactivating the object, this does not stop the wait: 1 + 0.5 + 0.4 makes 1.9 s with
    // nothing changed, and the status is applied by 2.1 s, well before a wait begun at the
    // re-enabling could end.
    component->setEnabled(false);
    engine.runSeconds(0.5);
    component->setEnabled(true);
    engine.runSeconds(0.4);
    expectUnchanged();
    engine.runSeconds(0.2);  // 2 s after the first enabling
    expectState(c.holder, c.t1, c.t2);
}

TEST_P(ActivationTest, TheWaitIsOnGameTime) {
    const Case& c = GetParam();
    build(scene(c.type, c.status, c.targetsStartActive));
    engine.time().setTimeScale(0);
    engine.runSeconds(10);
    expectUnchanged();
    engine.time().setTimeScale(0.5f);
    // At half speed 3.8 s count as 1.9 s of game time, and the further 0.4 s bring it to 2.1 s.
    // The ten frozen seconds before that add nothing.
    engine.runSeconds(3.8);
    expectUnchanged();
    engine.runSeconds(0.4);
    expectState(c.holder, c.t1, c.t2);
}

INSTANTIATE_TEST_SUITE_P(Components, ActivationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.type) + "_" + info.param.status;
                         });

using ActivationEdgeTest = test::UtilFixture;

TEST_F(ActivationEdgeTest, EmptyObjectListAndAbsentTargetDoNothing) {
    // Neither component has a target, and DeActive must not fall back on the holder, so both
    // objects are expected to stay active.
    build(R"({"objects": [
        {"name": "Multi", "components": [{"type": "SetActiveStatusMultiObj", "fields": {"activeStatus": "DeActive", "Delay": 0.5}}]},
        {"name": "Auto", "components": [{"type": "AutoActive", "fields": {"activeStatus": "DeActive", "Delay": 0.5}}]}]})");
    engine.runSeconds(1);
    EXPECT_TRUE(active("Multi"));
    EXPECT_TRUE(active("Auto"));
    EXPECT_EQ(errors(), 0);
}

TEST_F(ActivationEdgeTest, StatusIsReadWhenTheWaitEnds) {
    build(R"({"objects": [
        {"name": "Holder", "components": [{"type": "AutoActive", "fields": {"activeStatus": "Active", "Delay": 1, "TargetObj": "@t"}}]},
        {"id": "t", "name": "T"}]})");
    engine.runSeconds(0.5);
    // The status changes halfway through the wait. T starts active, so it can only end up inactive
    // if the new value is the one applied.
    object("Holder").getComponent<AutoActive>()->activeStatus = Status::DeActive;
    engine.runSeconds(0.6);
    EXPECT_FALSE(active("T"));
}

TEST_F(ActivationEdgeTest, ZeroDelayActsAtTheNextFrameNotInsideTheEnabling) {
    build(R"({"objects": [
        {"id": "holder", "name": "Holder", "active": false,
         "components": [{"type": "SetActiveStatus", "fields": {"activeStatus": "DeActive", "Delay": 0}}]}]})");
    object("Holder").setActive(true);
    // Even with no delay, setActive() returns before the status is applied, so code that enables a
    // holder still finds it active on the next line.
    EXPECT_TRUE(active("Holder"));
    engine.runFrames(2);
    EXPECT_FALSE(active("Holder"));
}

TEST_F(ActivationEdgeTest, ComponentReenabledWithoutDeactivationKeepsBothWaits) {
    build(R"({"objects": [
        {"name": "Holder", "components": [{"type": "AutoActive", "fields": {"activeStatus": "DeActive", "Delay": 2, "TargetObj": "@t"}}]},
        {"id": "t", "name": "T"}]})");
    // Enabling again starts a second wait beside the first: one ends 2 s after the build, the
    // other at 3 s. The checks fall at 2.1 s, 2.9 s and 3.1 s.
    AutoActive& auto_ = *object("Holder").getComponent<AutoActive>();
    engine.runSeconds(1);
    auto_.setEnabled(false);
    auto_.setEnabled(true);
    engine.runSeconds(1.1);  // the first wait ends on time
    EXPECT_FALSE(active("T"));
    // T is switched back on so that the second wait has something to change; otherwise its effect
    // could not be told from that of the first.
    object("T").setActive(true);
    engine.runSeconds(0.8);  // and the second one 2 s after the re-enabling
    EXPECT_TRUE(active("T"));
    engine.runSeconds(0.2);
    EXPECT_FALSE(active("T"));
}

}  // namespace
}  // namespace hb
