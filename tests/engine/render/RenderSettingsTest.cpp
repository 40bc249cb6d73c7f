/*
 * Checks that the global render and quality settings last across frames and return to their
 * defaults on Engine::Reset, and that a trail gains points by moving and loses them by age.
 */
#include <gtest/gtest.h>

#include "engine/render/LineRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
using Settings = RenderTest;
}

TEST_F(Settings, ValuesAreKeptUntilTheEngineResets) {
    RenderSettings::Values().fog = true;
    RenderSettings::Values().fogEndDistance = 850.0f;
    RenderSettings::Values().reflectionIntensity = 0.4f;
    QualitySettings::Values().globalTextureMipmapLimit = 2;
    QualitySettings::Values().targetFrameRate = 30;
    QualitySettings::Pipeline().renderScale = 0.75f;
    // A level past the end is clamped to the last named one.
    QualitySettings::SetQualityLevel(99);
    EXPECT_EQ(QualitySettings::Values().qualityLevel, int(QualitySettings::names().size()) - 1);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(RenderSettings::Values().fogEndDistance, 850.0f);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 0.75f);

    Engine::Reset();
    EXPECT_FALSE(RenderSettings::Values().fog);
    EXPECT_FLOAT_EQ(RenderSettings::Values().fogEndDistance, 300.0f);
    EXPECT_EQ(QualitySettings::Values().globalTextureMipmapLimit, 0);
    EXPECT_EQ(QualitySettings::Values().targetFrameRate, -1);
    EXPECT_FLOAT_EQ(QualitySettings::Pipeline().renderScale, 1.0f);
}

TEST_F(Settings, TrailsLayPointsWhileMovingAndDropThemWithAge) {
    auto trail = GameObject::Create("Tyre")->AddComponent<TrailRenderer>();
    trail->time = 0.35f;
    trail->minVertexDistance = 0.5f;
    for (int i = 0; i < 4; ++i) {
        trail->transform()->SetPosition(Vector3(float(i), 0, 0));
        Engine::Tick(0.1f);
    }
    // Each step of 1 exceeds the 0.5 minimum, and the starting position counts as a point too. The
    // oldest is now about 0.3 seconds old, under the 0.35 limit; one more tick takes it to 0.4 and
    // drops it.
    EXPECT_EQ(trail->positionCount(), 4);
    Engine::Tick(0.1f);  // standing still: no new point
    EXPECT_EQ(trail->positionCount(), 3) << "the oldest point is past its time";
    trail->emitting = false;
    Frames(5, 0.1f);
    EXPECT_EQ(trail->positionCount(), 0);
}
