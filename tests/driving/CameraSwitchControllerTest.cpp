/*
 * Flies a transition camera from the player's view to a depot spot and checks that the player's
 * camera takes over there with the spot's settings. A switch has two steps: EnableSwitcherCamera()
 * prepares the spot and swaps the cameras, then GoToThisTarget() starts the flight, which later
 * hands back. Listeners count the starts and ends, which shows whether a request was carried out
 * or ignored. The window manager's orientation decides which of a spot's two fields of view
 * applies.
 */
#include "CameraRigFixture.h"
#include "driving/CameraPositionConfigurater.h"
#include "driving/CameraSwitchController.h"
#include "foundation/UIWindowManager.h"

namespace Orvex {
namespace {

using Mode = NewVehicleCameraController::Mode;
using SpotType = CameraPositionConfigurater::CameraModeType;

// The rig behind the truck, the switcher with its disabled transition camera, and two depot
// spots: a locked one (the garage) and an orbit one (the dealer).
class CameraSwitchControllerTest : public CameraRigTest {
protected:
    // The rig is enabled here, after collisions are switched off, so the tests start with a
    // running camera. Landscape is the orientation unless a test changes it, which is why the
    // expected fields of view are 50 for the garage and 55 for the dealer.
    void SetUp() override {
        CameraRigTest::SetUp();
        windows = GameObject::Create("Windows")->AddComponent<UIWindowManager>();
        windows->currentOrientation = UIWindowOrientation::Landscape;
        controller->cameraCollisions = false;
        Enable();
        const Ref<GameObject> switcherObject = GameObject::Create("Camera Switcher");
        switcher = switcherObject->AddComponent<CameraSwitchController>();
        const Ref<GameObject> transitionObject =
            GameObject::Create("Transition Camera", switcherObject->transform());
        transition = transitionObject->AddComponent<Camera>();
        // Disabled at first, so the player's camera is the one in use until a switch is prepared.
        transition->SetEnabled(false);
        switcher->switcherCam = transition;
        switcher->cameraBeginSwitch.AddListener([this] { ++begins; });
        switcher->cameraEndSwitch.AddListener([this] { ++ends; });
        garage = Spot("Garage Spot", SpotType::Locked, {10.0f, 3.0f, -5.0f}, 35.0f, 50.0f);
        garage->transform()->SetRotation(Quaternion::Euler(10.0f, 200.0f, 0.0f));
        // The three offsets differ from one another, so a check can tell which one was applied.
        garage->lockedCameraOffset = {0.0f, 1.0f, 0.0f};
        garage->pDefaultCameraOffset = {0.0f, 0.0f, 1.0f};
        garage->lDefaultCameraOffset = {0.0f, 0.0f, 2.0f};
        dealer = Spot("Dealer Spot", SpotType::MouseOrbit, {}, 45.0f, 55.0f);
        dealer->touchOrbitTargetAngles = {30.0f, 20.0f};
        dealer->mouseOrbitDistanceRange = {6, 15};
        dealer->mouseOrbitDistance = 8.0f;
        Frames(2);
    }
    static Ref<CameraPositionConfigurater> Spot(const char* name, SpotType type, Vector3 at,
                                                float portraitFov, float landscapeFov) {
        const Ref<CameraPositionConfigurater> spot =
            GameObject::Create(name)->AddComponent<CameraPositionConfigurater>();
        spot->transform()->SetPosition(at);
        spot->cameraModeType = type;
        spot->portraitFov = portraitFov;
        spot->landsacpeFov = landscapeFov;
        return spot;
    }
    // The depot's way: prepare at once, fly once the truck stands at the spot.
    void Select(Ref<CameraPositionConfigurater> spot) {
        // Preparing and flying are a frame apart. A request made while a flight is running is
        // ignored, so call Flight() before selecting another spot.
        switcher->EnableSwitcherCamera(Ref<CameraSpotRole>(spot));
        Frames(1);
        spot->GoToThisTarget();
    }
    static void Flight() { Frames(40); }  // 0.67 s, longer than a flight

    Ref<UIWindowManager> windows;
    Ref<CameraSwitchController> switcher;
    Ref<Camera> transition;
    Ref<CameraPositionConfigurater> garage, dealer;
    int begins = 0, ends = 0;
};

TEST_F(CameraSwitchControllerTest, ALockedSpotFliesTheTransitionCameraThereAndHandsBack) {
    // Taken before the switch, to check that the transition camera starts exactly where the player
    // was looking from.
    const Vector3 playerPosition = camera->transform()->position();
    // Starting at 60, the field of view has room to blend down to the garage's 50.
    camera->SetFieldOfView(60.0f);
    switcher->EnableSwitcherCamera(Ref<CameraSpotRole>(garage));
    EXPECT_FALSE(camera->enabled());
    EXPECT_TRUE(transition->enabled());
    EXPECT_EQ(transition->transform()->position(), playerPosition);
    EXPECT_FLOAT_EQ(switcher->lastCameraFov, 60.0f);
    EXPECT_EQ(controller->requestedMode, Mode::Locked);
    // Preparation alone already gives the locked mode its position, before the flight starts.
    EXPECT_EQ(controller->locked._position, garage->transform()->position());
    Frames(1);
    garage->GoToThisTarget();
    EXPECT_TRUE(Logged("Switch to Locked"));
    EXPECT_EQ(begins, 1);
    // Ten frames are 0.17 s, in the middle of the flight, so the field of view must lie strictly
    // between its two ends.
    Frames(10);
    EXPECT_GT(transition->fieldOfView(), 50.0f) << "the field of view blends toward the spot's";
    EXPECT_LT(transition->fieldOfView(), 60.0f);
    EXPECT_TRUE(transition->enabled());
    Flight();
    EXPECT_FALSE(transition->enabled());
    EXPECT_TRUE(camera->enabled());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 50.0f);
    EXPECT_EQ(ends, 1);
    // The flight ends at the spot plus its locked offset, (10, 4, -5), whereas the rig is compared
    // below with the spot itself, (10, 3, -5).
    EXPECT_LT(Vector3::Distance(transition->transform()->position(),
                                garage->transform()->position() + garage->lockedCameraOffset),
              0.01f);
    // The player's view gets another second to settle, because the hand-over does not wait for the
    // rig to arrive.
    Frames(60);
    EXPECT_LT(Vector3::Distance(rig()->position(), garage->transform()->position()), 0.01f)
        << "the player's locked view has reached the spot";
}

TEST_F(CameraSwitchControllerTest, AnOrbitSpotEndsAtItsLensAnglesAndDistanceLimits) {
    Select(dealer);
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit);
    EXPECT_TRUE(Logged("Switch to MouseOrbit"));
    Flight();
    EXPECT_TRUE(camera->enabled());
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.0f);
    EXPECT_TRUE(camera->usePhysicalProperties);
    // Compared exactly, so the angles have to be set outright and not just approached. The
    // starting distance of 8 lies within the limits of 6 and 15.
    EXPECT_EQ(controller->touchOrbit.m_orbit, Vector2(30.0f, 20.0f));
    EXPECT_EQ(controller->touchOrbit.minDistance, 6.0f);
    EXPECT_EQ(controller->touchOrbit.maxDistance, 15.0f);
    EXPECT_EQ(controller->touchOrbit.distance, 8.0f);
    EXPECT_EQ(ends, 1);
}

TEST_F(CameraSwitchControllerTest, RequestsDuringAFlightAreIgnoredAndAnUnpreparedSpotIsPreparedFirst) {
    Select(garage);
    // Five frames are 0.08 s, so the garage flight is still under way.
    Frames(5);
    switcher->EnableSwitcherCamera(Ref<CameraSpotRole>(dealer));  // mid-flight: ignored
    dealer->GoToThisTarget();                                     // ignored as well
    EXPECT_EQ(controller->requestedMode, Mode::Locked);
    EXPECT_EQ(begins, 1);
    Flight();
    // One end and the garage's lens show that the dealer's request was dropped, not queued to run
    // after the flight.
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 50.0f);
    // The depot flies to the dealer once the truck stands there: its preparation was lost mid-flight.
    dealer->GoToThisTarget();
    // Checked without a frame in between: the call that starts the flight must also switch the
    // mode.
    EXPECT_EQ(controller->requestedMode, Mode::TouchOrbit) << "the spot is prepared before the flight";
    EXPECT_EQ(begins, 2);
    Flight();
    EXPECT_EQ(ends, 2);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.0f);
    EXPECT_EQ(controller->touchOrbit.maxDistance, 15.0f);
    EXPECT_TRUE(camera->enabled());
    EXPECT_FALSE(transition->enabled());
}

TEST_F(CameraSwitchControllerTest, TheNextSwitchUsesTheOrientationOfItsMoment) {
    struct Case {
        UIWindowOrientation orientation;
        float fov;
        Vector3 defaultOffset;
    };
    // Portrait comes first because SetUp() chose landscape, so the first case proves that a change
    // is noticed and the second that it can be undone.
    const Case cases[] = {
        {UIWindowOrientation::Portrait, 35.0f, {0.0f, 0.0f, 1.0f}},
        {UIWindowOrientation::Landscape, 50.0f, {0.0f, 0.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        windows->currentOrientation = c.orientation;
        Select(garage);
        // The flight has to finish before the next case, or its selection would be ignored.
        Flight();
        EXPECT_FLOAT_EQ(camera->fieldOfView(), c.fov);
        // The default offset is looked up for the current orientation: z = 1 in portrait and z = 2
        // in landscape.
        garage->UpdateLockedCameraOffset(garage->GetCurrentDefaultLockedOffset());
        EXPECT_EQ(controller->locked._offset, c.defaultOffset);
    }
}

}  // namespace
}  // namespace Orvex
