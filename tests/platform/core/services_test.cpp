// The service registry: one slot per exact type, read back only as the type it was set as.
#include "platform/core/services.h"

#include <gtest/gtest.h>

namespace hb {
namespace {

struct Lamp {
    int id = 0;
};
struct Bulb {
    int id = 0;
};
struct NightLamp : Lamp {};

TEST(ServicesTest, EachTypeHasItsOwnSlot) {
    Services services;
    EXPECT_EQ(services.get<Lamp>(), nullptr);  // never set

    Lamp lamp{1};
    Bulb bulb{2};
    services.set(&lamp);
    services.set(&bulb);
    EXPECT_EQ(services.get<Lamp>(), &lamp);
    EXPECT_EQ(services.get<Bulb>(), &bulb);

    Lamp other{3};
    services.set(&other);  // replaces
    EXPECT_EQ(services.get<Lamp>(), &other);
    services.set<Lamp>(nullptr);  // clears
    EXPECT_EQ(services.get<Lamp>(), nullptr);
    EXPECT_EQ(services.get<Bulb>(), &bulb);
}

TEST(ServicesTest, ADerivedServiceIsNotFoundAsItsBase) {
    Services services;
    NightLamp night;
    services.set(&night);
    EXPECT_EQ(services.get<NightLamp>(), &night);
    EXPECT_EQ(services.get<Lamp>(), nullptr);
}

TEST(ServicesTest, RegistriesAreIndependent) {
    Services a, b;
    Lamp lamp;
    a.set(&lamp);
    EXPECT_EQ(a.get<Lamp>(), &lamp);
    EXPECT_EQ(b.get<Lamp>(), nullptr);
}

}  // namespace
}  // namespace hb
