#pragma once
#include <gtest/gtest.h>

#include "engine/core/Color.h"
#include "engine/device/Screen.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/platform/GlDriver.h"

// A hidden window without sound and one camera clearing to black. Without a display with
// OpenGL 3.3 the tests skip: a subclass's SetUp calls this one first and returns when IsSkipped().
class HiddenWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeepGlDriverMapped();
        Engine::Reset();
        DesktopBackend::Options options;
        options.hidden = true;
        options.sound = false;
        if (!DesktopBackend::Start(options)) GTEST_SKIP() << "no display with OpenGL 3.3 (run under Xvfb)";
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0, 1);
    }
    void TearDown() override {
        DesktopBackend::Stop();
        Engine::Reset();
        Screen::Reset();
    }

    Ref<Camera> camera;
};
