/*
 * Checks drawn pixels against geometry: a camera on an orbit rig looks at a still target, and the
 * row where ground turns to sky must land where the pitch and field of view put it. SetUp wires
 * the rig and a sky of pure colours; the test then sets the orbit, ticks the engine until it has
 * settled and reads the frame back. Rows are measured from the bottom of the frame, as is the
 * value they are compared with.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driving/NewVehicleCameraController.h"
#include "engine/core/Mathf.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shader.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/engine/platform/HiddenWindowFixture.h"

namespace Orvex {
namespace {

// The orbit rig around a still target in a hidden window, drawing the sky gradient: blue sky,
// red horizon, green ground.
class HorizonDrawingTest : public HiddenWindowTest {
protected:
    void SetUp() override {
        HiddenWindowTest::SetUp();
        if (IsSkipped()) return;
        camera->SetEnabled(false);  // the fixture's own camera; the rig's draws
        RenderSettingsState& settings = RenderSettings::Values();
        settings.ambientSkyColor = Color(0, 0, 1, 1);
        settings.ambientEquatorColor = Color(1, 0, 0, 1);
        settings.ambientGroundColor = Color(0, 1, 0, 1);
        const Ref<Material> skybox = Material::Create(Shader::Register({"Skybox/Procedural", 1000, {}}));
        skybox->SetColor("_SkyTint", Color(0, 0, 1, 1));
        skybox->SetFloat("_Exposure", 1.0f);
        settings.skybox = skybox;
        target = GameObject::Create("Target")->transform();
        const Ref<GameObject> root = GameObject::Create("Camera Rig");
        // The rig stays inactive until the controller has its camera and target, so both are in
        // place when it becomes active.
        root->SetActive(false);
        const Ref<GameObject> cameraObject = GameObject::Create("Main Camera", root->transform());
        cameraObject->SetTag("MainCamera");
        view = cameraObject->AddComponent<Camera>();
        view->clearFlags = CameraClearFlags::Skybox;
        controller = root->AddComponent<NewVehicleCameraController>();
        controller->camera = view;
        controller->target = target;
        root->SetActive(true);
    }

    // Rows from the bottom of the frame: the first one at the centre column where the sky's blue
    // outweighs the ground's green.
    static int HorizonRow() {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        for (int y = 0; y < h; ++y) {
            // The frame's rows are stored top first with four bytes to a pixel, so y = 0 reads the
            // last stored row. When no row is blue enough the result is h, one past the topmost
            // row.
            const std::size_t i = (std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(w / 2)) * 4u;
            if (rgba[i + 2] > rgba[i + 1]) return y;
        }
        return h;
    }
    static int FrameHeight() {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        return h;
    }

    Ref<Transform> target;
    Ref<Camera> view;
    Ref<NewVehicleCameraController> controller;
};

TEST_F(HorizonDrawingTest, TheHorizonRowFollowsTheOrbitsPitchAndTheFieldOfView) {
    struct Case {
        float pitch, fov;
    };
    const Case cases[] = {{10.0f, 40.0f}, {10.0f, 60.0f}, {15.0f, 40.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << ", field of view " << c.fov);
        view->SetFieldOfView(c.fov);
        controller->touchOrbit.m_orbit = {0.0f, c.pitch};
        for (int i = 0; i < 30; ++i) Engine::Tick(0.1f);  // the orbit settles
        ASSERT_NEAR(controller->transform()->eulerAngles().x, c.pitch, 0.01f);
        const float half = float(FrameHeight()) * 0.5f;
        // The horizon lies tan(pitch) / tan(fov / 2) of half a frame above the middle. Pitch 10
        // with field 40 gives 0.176 / 0.364 = 0.48, so about 1.48 times half; field 60 lowers that
        // to 1.31 and pitch 15 at field 40 raises it to 1.74.
        const float expected =
            half + half * std::tan(c.pitch * Mathf::Deg2Rad) / std::tan(c.fov * 0.5f * Mathf::Deg2Rad);
        EXPECT_NEAR(float(HorizonRow()), expected, 2.0f) << "looking down, the horizon sits above the middle";
    }
}

}  // namespace
}  // namespace Orvex
