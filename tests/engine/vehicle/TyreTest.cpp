/*
 * Checks the tyre's force limit with tables of demands and expected forces. A demand within
 * friction × load is passed on, with the lateral part scaled by its stiffness; beyond it the tyre
 * slides on a smaller circle. Whether it slid before decides which circle applies.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vehicle/Tyre.h"

namespace {

using VehiclePhysics::Tyre;
using VehiclePhysics::TyreForces;

TEST(Tyre, GripIsOneCircleAndSlidingKeepsLess) {
    Tyre tyre;  // friction 1, sliding 0.75, lateral stiffness 0.5
    struct Case {
        const char* what;
        float longitudinal, lateral, load;
        bool wasSliding;
        float expectLong, expectLat;
        bool expectSliding;
    };
    // Combined row: the lateral demand 24000 × 0.5 gives 12000, and with 16000 lengthwise the
    // total is 20000, above the grip of 10000. The sliding grip of 7500 is shared in the same
    // direction: 7500 × 16/20 = 6000 and 7500 × 12/20 = 4500.
    const Case cases[] = {
        {"inside the circle the tyre passes the demand", 3000.0f, -2000.0f, 10000.0f, false, 3000.0f,
         -1000.0f, false},
        {"the lateral demand is passed at its stiffness", 0.0f, 8000.0f, 10000.0f, false, 0.0f, 4000.0f,
         false},
        {"braking past the grip slides along the demand", -20000.0f, 0.0f, 10000.0f, false, -7500.0f, 0.0f,
         true},
        {"combined demands share the sliding grip", 16000.0f, 24000.0f, 10000.0f, false, 3750.0f * 1.6f,
         3750.0f * 1.2f, true},
        {"once sliding, the smaller circle holds", 8000.0f, 0.0f, 10000.0f, true, 7500.0f, 0.0f, true},
        {"back inside the sliding circle it grips again", 7000.0f, 0.0f, 10000.0f, true, 7000.0f, 0.0f,
         false},
        {"no load, no force", 5000.0f, 5000.0f, 0.0f, false, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TyreForces f = tyre.Forces(c.longitudinal, c.lateral, c.load, c.wasSliding);
        EXPECT_NEAR(f.longitudinal, c.expectLong, 1.0f);
        EXPECT_NEAR(f.lateral, c.expectLat, 1.0f);
        EXPECT_EQ(f.sliding, c.expectSliding);
        EXPECT_LE(std::hypot(f.longitudinal, f.lateral), tyre.friction * c.load + 1.0f);
    }
}

TEST(Tyre, ValuesOutsideTheirRangesAreRefused) {
    const float nan = std::nanf("");
    // Fields are friction, sliding, lateral stiffness; each row spoils one of them.
    const Tyre bad[] = {{nan, 0.75f, 0.5f}, {-1.0f, 0.75f, 0.5f}, {1.0f, 1.5f, 0.5f}, {1.0f, 0.75f, -0.1f}};
    for (const Tyre& tyre : bad) EXPECT_FALSE(tyre.Valid());
    EXPECT_TRUE(Tyre{}.Valid());
}

}  // namespace
