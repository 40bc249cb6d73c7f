/*
 * Checks the camera's conversions between world and screen, its pixel size, its lens settings and
 * the choice of the main camera. The fixture fixes the screen at 1920 x 1080, so the expected
 * pixel positions can be worked out by hand. Most cases create a camera in a known pose and ask it
 * directly, without drawing anything.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
// Cameras without a target texture draw to the screen; these cases use a 1920 x 1080 one.
class Cameras : public RenderTest {
protected:
    // The screen size is set after the base fixture is ready and reset before the base is torn
    // down, so setup and teardown mirror each other.
    void SetUp() override {
        RenderTest::SetUp();
        Screen::SetResolution(1920, 1080, true);
    }
    void TearDown() override {
        Screen::Reset();
        RenderTest::TearDown();
    }
    Ref<Camera> NewCamera(Vector3 position, Vector3 euler) {
        auto camera = GameObject::Create("Cam")->AddComponent<Camera>();
        camera->transform()->SetPositionAndRotation(position, Quaternion::Euler(euler));
        return camera;
    }
};

// Compares each component separately, so a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
}  // namespace

TEST_F(Cameras, ScreenAndWorldPointsRoundTrip) {
    struct Case {
        bool orthographic;
        Vector3 position, euler, world;
    };
    const Case cases[] = {
        {false, {0, 0, 0}, {0, 0, 0}, {1, 2, 10}},
        {false, {5, 3, -2}, {20, 45, 0}, {12, 4, 8}},
        {true, {0, 10, 0}, {90, 0, 0}, {3, 0, -4}},
        {true, {-3, 1, 2}, {10, 200, 5}, {-6, 0, -3}},
    };
    // A new camera is made for each case, so no pose or projection carries over from the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "orthographic " << c.orthographic << " at " << c.position.ToString());
        auto camera = NewCamera(c.position, c.euler);
        camera->orthographic = c.orthographic;
        camera->orthographicSize = 8.0f;
        // The screen point's z holds the depth. ScreenToWorldPoint needs it, since x and y alone
        // only fix a line through the scene.
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        ExpectNear(camera->ScreenToWorldPoint(screen), c.world, 2e-3f);
        const Ray ray = camera->ScreenPointToRay(screen);
        // Measured from the ray's origin and not the camera's position, because orthographic rays
        // start at different points across the view. The dot product of two unit vectors is 1 when
        // they point the same way.
        const Vector3 toPoint = c.world - ray.origin;
        EXPECT_NEAR(Vector3::Dot(toPoint.Normalized(), ray.direction), 1.0f, 1e-4f)
            << "the ray passes the point";
    }
}

TEST_F(Cameras, ScreenCentreLooksAlongForwardAndDepthIsDistance) {
    auto camera = NewCamera({0, 1, 0}, {0, 90, 0});  // looking along +x
    // The point lies 25 units straight ahead, so it lands on the middle of the screen, 960 by 540,
    // with a depth of 25.
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(25, 1, 0));
    EXPECT_NEAR(screen.x, 960.0f, 1e-2f);
    EXPECT_NEAR(screen.y, 540.0f, 1e-2f);
    EXPECT_NEAR(screen.z, 25.0f, 1e-3f);
    // A point up and to the right of centre appears up and to the right on screen.
    const Vector3 upRight = camera->WorldToScreenPoint(Vector3(25, 3, -2));
    // Facing +x, the camera's right is -z, so z = -2 falls right of centre and y = 3 lies above
    // the camera's height of 1.
    EXPECT_GT(upRight.x, 960.0f);
    EXPECT_GT(upRight.y, 540.0f);
}

TEST_F(Cameras, TargetTextureSetsThePixelSize) {
    auto camera = NewCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(camera->pixelWidth(), 1920);
    // Once set, the texture replaces the screen as the source of size: the aspect becomes 512 /
    // 256 = 2 and the centre moves to x = 256.
    camera->targetTexture = RenderTexture::CreateAsset(512, 256);
    EXPECT_EQ(camera->pixelWidth(), 512);
    EXPECT_FLOAT_EQ(camera->aspect(), 2.0f);
    const Vector3 screen = camera->WorldToScreenPoint(Vector3(0, 0, 5));
    EXPECT_NEAR(screen.x, 256.0f, 1e-3f);
}

TEST_F(Cameras, PhysicalCameraTakesItsAngleFromTheLens) {
    auto camera = NewCamera({0, 0, 0}, {0, 0, 0});
    camera->usePhysicalProperties = true;
    camera->sensorSize = Vector2(36, 24);
    camera->SetFocalLength(12.0f);  // 24 mm sensor height: 2 atan(12 / 12) = 90 degrees
    EXPECT_NEAR(camera->fieldOfView(), 90.0f, 1e-3f);
    // With a physical lens, setting the angle changes the focal length: half the sensor's height
    // over tan 30 degrees is 12 / 0.577, about 20.8 mm.
    camera->SetFieldOfView(60.0f);
    EXPECT_NEAR(camera->focalLength(), 12.0f / std::tan(30.0f * 3.14159265f / 180.0f), 1e-3f);
    EXPECT_NEAR(camera->fieldOfView(), 60.0f, 1e-3f);
}

TEST_F(Cameras, MainIsTheFirstEnabledTaggedCameraAndRendersAreCounted) {
    // An untagged camera is not taken as the main one, even when it is the only camera there.
    auto other = NewCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_FALSE(Camera::main());
    auto tagged = NewCamera({0, 0, 0}, {0, 0, 0});
    tagged->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), tagged);
    // Disabling the camera removes it from main and from the list of cameras, which leaves only
    // the untagged one.
    tagged->SetEnabled(false);
    EXPECT_FALSE(Camera::main());
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    other->Render();
    other->Render();
    EXPECT_EQ(other->RenderCount(), 2);
}
