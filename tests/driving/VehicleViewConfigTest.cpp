/*
 * Checks how a truck's view configuration reaches the camera rig: seats, angles and distances, the
 * lens, the cab parts switched with the driver's view, and a trailer's deltas. The fixture adds
 * the configuration to the truck and enables the rig. A test then sets the two orientation sources
 * with Orient, calls UpdateCameraController, UpdateMainCamera or NextCameraMode, and reads the
 * result from the controller and the camera. Trailer deltas arrive in two stages, the truck's
 * values at the push and the sums at the end of that frame, so those tests must run Frames before
 * they read a total.
 */
#include "CameraRigFixture.h"
#include "driving/TrailerViewConfig.h"
#include "foundation/OrientationHandler.h"
#include "foundation/UIWindowManager.h"
#include "truck/TrailerController.h"

namespace Orvex {
namespace {

using Mode = NewVehicleCameraController::Mode;

// The truck carries a view configuration whose portrait and landscape records differ everywhere;
// an orientation handler and a window manager give the two orientations the configurations read.
class VehicleViewConfigTest : public CameraRigTest {
protected:
    // The configuration is filled in before Enable, so the first frame of the rig already runs
    // with these values.
    void SetUp() override {
        CameraRigTest::SetUp();
        handler = GameObject::Create("OrientationHandler")->AddComponent<OrientationHandler>();
        windows = GameObject::Create("Windows")->AddComponent<UIWindowManager>();
        config = truckObject->AddComponent<VehicleViewConfig>();
        config->lookAtPoint = lookAtPoint;
        config->portraitRoofView = Seat("Roof P");
        config->landscapeRoofView = Seat("Roof L");
        // The wheel view has a single seat, so it is expected unchanged in both orientations.
        config->wheelView = Seat("Wheel");
        config->driver.portrait.driverView = Seat("Eyes P");
        config->driver.landscape.driverView = Seat("Eyes L");
        config->driver.portrait.minHorizontalAngle = -40.0f;
        config->driver.landscape.minHorizontalAngle = -50.0f;
        config->touchOrbit.portrait.maxDistance = 30.0f;
        config->touchOrbit.landscape.maxDistance = 40.0f;
        // The landscape offset is not set, and the tests expect its z to be 0 against 1 in
        // portrait.
        config->touchOrbit.portrait.touchOrbitOffsetLocal = {0.0f, 0.5f, 1.0f};
        config->smoothFollow1.portrait.distance = 12.0f;
        config->smoothFollow1.landscape.distance = 14.0f;
        config->smoothFollow2.portrait.distance = 16.0f;
        config->smoothFollow2.landscape.distance = 18.0f;
        Enable();
        Frames(1);
    }
    Ref<Transform> Seat(const char* name) {
        return GameObject::Create(name, truckObject->transform())->transform();
    }
    // Takes the two sources separately because they can disagree. Where they do, the tests expect
    // the first argument to decide: Landscape with a Portrait window gives a maxDistance of 40,
    // not 30.
    void Orient(UIWindowOrientation truckSide, UIWindowOrientation windowSide) {
        handler->SetCurrentOrientation(truckSide);
        windows->currentOrientation = windowSide;
    }
    // A coupled trailer whose deltas differ per orientation.
    Ref<TrailerViewConfig> Couple() {
        const Ref<GameObject> trailer = GameObject::Create("Trailer");
        // Couple makes no push itself, so callers follow it with UpdateCameraController to bring
        // the deltas into play.
        truck->trailerController = trailer->AddComponent<TrailerController>();
        const Ref<TrailerViewConfig> deltas = trailer->AddComponent<TrailerViewConfig>();
        deltas->touchOrbit.portrait.maxDistance = 10.0f;
        deltas->touchOrbit.landscape.maxDistance = 20.0f;
        // Unlike the distances, this value takes the place of the truck's own, so the expected
        // result is -7 itself and not a sum.
        deltas->touchOrbit.portrait.cameraTargetMaxZOffset = -7.0f;
        deltas->smoothFollow1.portrait.distance = 3.0f;
        deltas->smoothFollow2.portrait.height = 1.0f;
        return deltas;
    }

    Ref<OrientationHandler> handler;
    Ref<UIWindowManager> windows;
    Ref<VehicleViewConfig> config;
};

TEST_F(VehicleViewConfigTest, PushesTheRecordsOfTheCurrentOrientation) {
    struct Case {
        UIWindowOrientation orientation;
        bool portrait;
        const char* why;
    };
    const Case cases[] = {
        {UIWindowOrientation::Portrait, true, "portrait"},
        {UIWindowOrientation::Landscape, false, "landscape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The window manager stays on Portrait in both cases, so a push that read it would give 30
        // instead of 40 in the landscape case.
        Orient(c.orientation, UIWindowOrientation::Portrait);
        // Cleared so that the target found below must come from this push and not be left over
        // from an earlier one.
        controller->target = nullptr;
        config->UpdateCameraController();
        EXPECT_EQ(controller->target, lookAtPoint);
        EXPECT_EQ(controller->currentVehicleViewConfig, config);
        EXPECT_FLOAT_EQ(camera->fieldOfView(), c.portrait ? 40.0f : 60.0f);
        EXPECT_EQ(controller->roof.attachTarget,
                  c.portrait ? config->portraitRoofView : config->landscapeRoofView);
        EXPECT_EQ(controller->wheel.attachTarget, config->wheelView);
        EXPECT_EQ(controller->driver.attachTarget,
                  c.portrait ? config->driver.portrait.driverView : config->driver.landscape.driverView);
        EXPECT_EQ(controller->driver.minHorizontalAngle, c.portrait ? -40.0f : -50.0f);
        EXPECT_EQ(controller->roof.minHorizontalAngle, -30.0f) << "the roof keeps its own angles";
        // SetUp assigns no collision modifier, so 0.5 and 0 do not come from the fixture's
        // numbers.
        EXPECT_EQ(controller->touchOrbit.collisionRadiusModifier, c.portrait ? 0.5f : 0.0f);
        EXPECT_EQ(controller->touchOrbit.maxDistance, c.portrait ? 30.0f : 40.0f);
        EXPECT_EQ(controller->touchOrbit.touchOrbitOffsetLocal.z, c.portrait ? 1.0f : 0.0f);
        EXPECT_EQ(controller->smoothFollow1.distance, c.portrait ? 12.0f : 14.0f);
        EXPECT_EQ(controller->smoothFollow2.distance, c.portrait ? 16.0f : 18.0f);
    }
}

// The mode carries over from step to step: from Roof, the first NextCameraMode lands in the
// driver's view and the second in the wheel view, so the steps cannot be reordered. Both run in
// landscape, where the field of view goes to 80 inside and back to 60 outside.
TEST_F(VehicleViewConfigTest, CyclingIntoTheCabSwitchesLensAndInteriorAndCyclingOutSwitchesBack) {
    Orient(UIWindowOrientation::Landscape, UIWindowOrientation::Landscape);
    const Ref<GameObject> cabin = GameObject::Create("Cabin", truckObject->transform());
    // The shell's own active flag is read below, so the switch has to act on the cabin's child.
    // Hiding just the cabin object would leave the shell's activeSelf true.
    const Ref<GameObject> cabinShell = GameObject::Create("Shell", cabin->transform());
    const Ref<GameObject> dashboard = GameObject::Create("Dashboard");
    const Ref<GameObject> mirrors = GameObject::Create("Mirrors");
    const Ref<GameObject> goneSoon = GameObject::Create("Gone");
    config->europeanTruckCabin = cabin;
    // The entry that gets destroyed stands first, so a loop that stopped at it would not reach the
    // dashboard.
    config->showOnInterior = {goneSoon, dashboard};
    config->hideOnInterior = {mirrors};
    Object::DestroyImmediate(goneSoon);  // a missing entry is skipped
    controller->requestedMode = Mode::Roof;
    struct Step {
        bool inCab;
        float fov;
        const char* why;
    };
    const Step steps[] = {{true, 80.0f, "into the driver's view"}, {false, 60.0f, "out to the wheel view"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        controller->NextCameraMode();
        EXPECT_EQ(camera->sensorSize,
                  s.inCab ? VehicleViewConfig::interiorSensorSize : VehicleViewConfig::exteriorSensorSize);
        EXPECT_EQ(camera->curvature,
                  s.inCab ? VehicleViewConfig::interiorCurvature : VehicleViewConfig::exteriorCurvature);
        EXPECT_FLOAT_EQ(camera->fieldOfView(), s.fov);
        EXPECT_EQ(dashboard->activeSelf(), s.inCab);
        EXPECT_EQ(mirrors->activeSelf(), !s.inCab);
        EXPECT_EQ(cabinShell->activeSelf(), !s.inCab);
    }
}

TEST_F(VehicleViewConfigTest, TheMainCameraTakesSensorFocalLengthCurvatureThenTheFieldOfView) {
    Orient(UIWindowOrientation::Portrait, UIWindowOrientation::Portrait);
    // With physical properties on, sensor size and focal length also determine the field of view,
    // so the order of the assignments shows in the result.
    camera->usePhysicalProperties = true;
    controller->requestedMode = Mode::Driver;
    config->UpdateMainCamera();
    EXPECT_EQ(camera->sensorSize, VehicleViewConfig::interiorSensorSize);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 25.0f)
        << "the field of view is set last and wins over the focal length";
    controller->requestedMode = Mode::TouchOrbit;
    config->UpdateMainCamera();
    EXPECT_EQ(camera->sensorSize, VehicleViewConfig::exteriorSensorSize);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 40.0f);
}

// With the handler on portrait the sum is 30 + 10 = 40. A delta chosen through the window manager
// would be the landscape 20 and give 50.
TEST_F(VehicleViewConfigTest, TrailerDeltasAreAddedOnceAtTheEndOfTheFrameInTheOrientationOfThePush) {
    // In a turn's frame the window manager still reads the old orientation.
    Orient(UIWindowOrientation::Portrait, UIWindowOrientation::Landscape);
    const Ref<TrailerViewConfig> deltas = Couple();
    // Three pushes within one frame must lead to one addition; adding on each push would give 30 +
    // 3 * 10 = 60.
    for (int push = 0; push < 3; ++push) config->UpdateCameraController();  // coupling and a turn together
    EXPECT_EQ(controller->touchOrbit.maxDistance, 30.0f)
        << "the truck's own value until the end of the frame";
    Frames(1);
    EXPECT_EQ(controller->touchOrbit.maxDistance, 40.0f) << "the portrait delta once";
    EXPECT_EQ(controller->touchOrbit.cameraTargetMaxZOffset, -7.0f) << "replaced, not added";
    EXPECT_EQ(controller->smoothFollow1.distance, 15.0f);
    // The delta is 1, so the truck's own height is 5 here, although SetUp does not assign it.
    EXPECT_EQ(controller->smoothFollow2.height, 6.0f);
    EXPECT_EQ(controller->touchOrbit.trailer, deltas->transform());
    EXPECT_EQ(controller->touchOrbit.currentTrailerViewConfig, deltas);
    Frames(2);
    EXPECT_EQ(controller->touchOrbit.maxDistance, 40.0f) << "nothing more in later frames";
}

TEST_F(VehicleViewConfigTest, UncouplingRestoresTheTrucksOwnValuesAndForgetsTheTrailer) {
    Orient(UIWindowOrientation::Portrait, UIWindowOrientation::Portrait);
    Couple();
    config->UpdateCameraController();
    Frames(1);
    // Without this check the test could pass with a delta that was never added, since 30 is also
    // the value before coupling.
    ASSERT_EQ(controller->touchOrbit.maxDistance, 40.0f);
    truck->trailerController = nullptr;
    // The push after the link is cleared has to bring back 30 and 12. The two frames that follow
    // give a late addition the chance to show.
    config->UpdateCameraController();
    Frames(2);
    EXPECT_EQ(controller->touchOrbit.maxDistance, 30.0f);
    EXPECT_EQ(controller->smoothFollow1.distance, 12.0f);
    EXPECT_FALSE(controller->touchOrbit.trailer);
    EXPECT_FALSE(controller->touchOrbit.currentTrailerViewConfig);
}

}  // namespace
}  // namespace Orvex
