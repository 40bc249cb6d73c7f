#include <gtest/gtest.h>

#include <cmath>

#include "app/vehiclelab/DriveRig.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"
#include "engine/vehicle/WheelSet.h"
#include "engine/vehicle/WheelState.h"

namespace {

class WheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    }
    void TearDown() override { Engine::Reset(); }
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) Engine::Tick(0.02f);
    }
};

TEST_F(WheelTest, ATruckAtRestCarriesItsWeightAtTheStaticCompression) {
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(false);
    (void)rig.truck.input->SetExternalHandbrake(1.0f);
    Steps(250);
    const VehiclePhysics::Vehicle& truck = *rig.truck.vehicle;
    const std::vector<float> expected = truck.wheelSet()->StaticLoads();
    float sum = 0.0f;
    for (std::size_t i = 0; i < truck.wheelStates().size(); ++i) {
        const VehiclePhysics::WheelState& s = truck.wheelStates()[i];
        ASSERT_TRUE(s.grounded) << i;
        sum += s.verticalForce;
        EXPECT_NEAR(s.verticalForce, expected[i], 0.01f * expected[i]) << i;
        EXPECT_NEAR(s.compression, expected[i] / rig.truck.wheels[i]->springRate(), 0.002f) << i;
    }
    EXPECT_NEAR(sum, 18000.0f * 9.81f, 0.01f * 18000.0f * 9.81f);
    EXPECT_LT(rig.truck.body->velocity().Magnitude(), 0.01f);
}

}  // namespace
