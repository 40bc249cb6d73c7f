#pragma once
#include "tests/truck/DrivingFixture.h"

namespace Orvex {

// The truck tests' flat ground and 18 t test truck, driven through the driving folder's own controls
// (no stand-in pedals).
using RigOptions = DrivingOptions;

class DrivingRigTest : public DrivingTest {
protected:
    void Build(RigOptions options = {}) {
        options.testPedals = false;
        DrivingTest::Build(options);
    }
};

}  // namespace Orvex
