// The registration check of the content check: a class with a reflect that nobody
// registers, and a public field that is neither scene data nor marked code-only, are faults
// that name the header, the class and the field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/data/registry.h"

namespace hb {
namespace {

// Compares hand-written class lists with a registry through registryFaults and expects exact fault
// texts. For each case the test body registers CheckedLamp as a component and CheckedShade as a
// record in a new Registry, then passes in the case's ReflectedClass entries: type, class name,
// header and public field names. A fault therefore comes from the difference between those entries
// and the two registrations. CheckedForgotten has a reflect but is not registered.
class CheckedLamp : public Component {
public:
    float brightness = 1;
    int flickers = 0;         // data
    // Naming cord through codeOnly is enough for the check: the first case lists "cord" and
    // expects no fault.
    Handle<GameObject> cord;  // code only
    static void reflect(TypeBuilder<CheckedLamp>& t) {
        t.field("brightness", &CheckedLamp::brightness)
            .field("flickers", &CheckedLamp::flickers)
            .codeOnly("cord", &CheckedLamp::cord);
    }
};

struct CheckedShade {
    float width = 1;
    float height = 1;
    // height is left out here, so an entry that lists "height" gives the shade.h fault.
    static void reflect(TypeBuilder<CheckedShade>& t) { t.field("width", &CheckedShade::width); }
};

class CheckedForgotten : public Component {
public:
    static void reflect(TypeBuilder<CheckedForgotten>&) {}
};

// classes is the input, and faults holds the complete lines in the order they must come. An empty
// faults list demands that nothing is reported.
struct RegistryCheckCase {
    const char* name;
    std::vector<ReflectedClass> classes;
    std::vector<std::string> faults;
};

class RegistryCheckTest : public ::testing::TestWithParam<RegistryCheckCase> {};

TEST_P(RegistryCheckTest, ReportsWhatIsNeitherRegisteredNorMarked) {
    Registry registry;
    registry.component<CheckedLamp>("CheckedLamp");
    registry.record<CheckedShade>("CheckedShade");
    EXPECT_THAT(registryFaults(registry, GetParam().classes), ::testing::ElementsAreArray(GetParam().faults));
}

// The check goes by the names in the entry, not by the C++ members: "glow" is no member of
// CheckedLamp and still gives a fault, while "flickers", missing from that entry, gives none. The
// last case lists no fields for CheckedForgotten, so its one line is about the class itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegistryCheckTest,
    ::testing::Values(
        RegistryCheckCase{"EveryFieldDataOrCodeOnly",
                          {{typeid(CheckedLamp), "CheckedLamp", "lamp.h", {"brightness", "flickers", "cord"}}},
                          {}},
        RegistryCheckCase{"AFieldTheHeaderHasAndReflectForgot",
                          {{typeid(CheckedLamp), "CheckedLamp", "lamp.h", {"brightness", "glow", "cord"}}},
                          {"lamp.h: CheckedLamp.glow: a public field that is neither read from scene data nor marked "
                           "code-only"}},
        RegistryCheckCase{"ARecordsFieldsAreCheckedToo",
                          {{typeid(CheckedShade), "CheckedShade", "shade.h", {"width", "height"}}},
                          {"shade.h: CheckedShade.height: a public field that is neither read from scene data nor "
                           "marked code-only"}},
        RegistryCheckCase{"AClassNobodyRegisters",
                          {{typeid(CheckedForgotten), "CheckedForgotten", "forgotten.h", {}},
                           {typeid(CheckedLamp), "CheckedLamp", "lamp.h", {"brightness"}}},
                          {"forgotten.h: CheckedForgotten has a reflect but no registration function registers it"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hb
