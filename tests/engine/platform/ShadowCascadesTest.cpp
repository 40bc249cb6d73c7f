/*
 * Checks how the view is divided into shadow cascades for one sun direction, using a real camera
 * and no drawing. The first test walks the cascades from the near plane to the shadow distance and
 * compares each bounding sphere with the corners of the view slice it must cover. The second
 * projects a fixed world point through the light matrix before and after camera moves and compares
 * its position inside a texel. The last checks the limits on the configured cascade count. The
 * projection tests share the fixture's camera, so each sets the pose it needs before calling Fit.
 */
#include "engine/platform/ShadowCascades.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

// Gives each test a fresh engine, one camera and a fixed slanting sun. Resetting both before and
// after keeps objects from one test out of the next.
class ShadowCascadesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        camera = GameObject::Create("Camera")->AddComponent<Camera>();
        // A fixed aspect makes the slice corners independent of the size of any screen.
        camera->SetAspect(16.0f / 9.0f);
    }
    void TearDown() override { Engine::Reset(); }

    // The eight corners of the camera's view between two distances.
    std::vector<Vector3> SliceCorners(float nearDistance, float farDistance) const {
        const Transform& t = *camera->transform();
        std::vector<Vector3> corners;
        for (const float d : {nearDistance, farDistance}) {
            // Half the view's height at distance d. In perspective it grows with d: a 90 degree
            // angle gives h = 10 at d = 10. An orthographic view has the same half height at both
            // ends, so d then only moves the corners along forward.
            const float h = camera->orthographic
                                ? camera->orthographicSize
                                : d * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
            const float w = h * camera->aspect();
            for (const float x : {-w, w})
                for (const float y : {-h, h})
                    corners.push_back(t.position() + t.right() * x + t.up() * y + t.forward() * d);
        }
        return corners;
    }

    Ref<Camera> camera;
    const Quaternion sun = Quaternion::Euler(50, 30, 0);
};

TEST_F(ShadowCascadesTest, CascadesChainAlongTheViewAndHoldTheirWholeSlice) {
    struct View {
        Vector3 position;
        Quaternion rotation;
        bool orthographic;
        const char* why;
    };
    // The views differ in position, rotation and projection, so a fit that only works for an
    // unrotated or perspective camera fails here.
    const View views[] = {
        {Vector3(0, 2, 0), Quaternion::identity, false, "level"},
        {Vector3(30, 5, -7), Quaternion::Euler(35, 120, 10), false, "turned and tilted"},
        {Vector3(0, 10, 0), Quaternion::Euler(90, 0, 0), true, "orthographic, looking down"},
    };
    constexpr int Tile = 4096;
    for (const View& v : views)
        for (int count = 1; count <= ShadowCascades::Max; ++count) {
            SCOPED_TRACE(std::string(v.why) + ", " + std::to_string(count) + " cascades");
            camera->transform()->SetPositionAndRotation(v.position, v.rotation);
            camera->orthographic = v.orthographic;
            // Carries the end of the previous cascade into the next pass. Starting at the near
            // plane and finishing at 60 shows that the slices leave no gap and do not overlap.
            float reached = camera->nearClipPlane;
            for (int i = 0; i < count; ++i) {
                const ShadowCascades::Cascade c = ShadowCascades::Fit(*camera, sun, 60.0f, count, i, Tile);
                EXPECT_FLOAT_EQ(c.nearDistance, reached) << "cascade " << i << " starts where the last ended";
                EXPECT_GT(c.farDistance, c.nearDistance);
                reached = c.farDistance;
                // Snapping may move the centre by up to a texel.
                const float slack = 2.0f * c.radius / Tile * 1.5f;
                // The slack is one and a half texels in world units. A sphere of radius 20 on a
                // 4096 tile has texels of 40 / 4096, about 0.0098, so a corner may lie about 0.015
                // outside.
                for (const Vector3& corner : SliceCorners(c.nearDistance, c.farDistance))
                    EXPECT_LE(Vector3::Distance(corner, c.centre), c.radius + slack) << "cascade " << i;
                // The sphere fits its tile: the centre at the middle, the edge at the tile's edge.
                const Vector3 middle = c.lightViewProjection.MultiplyPoint(c.centre);
                EXPECT_NEAR(middle.x, 0.0f, 1e-3f);
                EXPECT_NEAR(middle.y, 0.0f, 1e-3f);
            }
            EXPECT_FLOAT_EQ(reached, 60.0f) << "the last cascade ends at the shadow distance";
        }
}

// A world point keeps its place on the texel grid while the camera slides or turns: shadow
// edges stand still instead of crawling.
TEST_F(ShadowCascadesTest, TheCascadeStaysOnItsTexelGridAsTheCameraMoves) {
    constexpr int Tile = 1024;
    const Vector3 point(3.3f, 0.0f, 11.7f);
    // Returns where the world point falls on the tile, in texels, and hands back the cascade's
    // radius in size.x. Clip coordinates run from -1 to 1, so a clip x of 0 becomes texel 512 of
    // 1024. The camera's current pose is read on each call, so it must be set first.
    const auto texelOf = [&](int index, Vector3& size) {
        const ShadowCascades::Cascade c = ShadowCascades::Fit(*camera, sun, 50.0f, 2, index, Tile);
        const Vector3 clip = c.lightViewProjection.MultiplyPoint(point);
        size = Vector3(c.radius, 0, 0);
        return Vector3((clip.x + 1.0f) * 0.5f * Tile, (clip.y + 1.0f) * 0.5f * Tile, 0);
    };
    // Subtracting the floor keeps the result in 0 to 1 for negative values too: -0.25 gives 0.75.
    // The point may therefore lie off the tile without upsetting the comparison.
    const auto fraction = [](float v) { return v - std::floor(v); };
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE("cascade " + std::to_string(index));
        camera->transform()->SetPositionAndRotation(Vector3(0, 2, 0), Quaternion::Euler(10, 0, 0));
        Vector3 before, after;
        const Vector3 first = texelOf(index, before);
        struct Move {
            Vector3 by;
            Quaternion turn;
            const char* why;
        };
        // The width of a texel in world units: the sphere's diameter spread over the tile.
        const float texel = 2.0f * before.x / Tile;
        // Each move is applied to the starting position, not to the result of the move before.
        // Without snapping, the 0.37 texel slide could shift the fraction by as much as 0.37, far
        // over the 0.02 allowed below.
        const Move moves[] = {
            {Vector3(0.37f * texel, 0, 0), Quaternion::Euler(10, 0, 0), "a third of a texel sideways"},
            {Vector3(1.9f, 0.4f, 3.1f), Quaternion::Euler(10, 0, 0), "metres ahead"},
            {Vector3(0, 0, 0), Quaternion::Euler(10, 73, 0), "turned about the vertical"},
        };
        for (const Move& m : moves) {
            SCOPED_TRACE(m.why);
            camera->transform()->SetPositionAndRotation(Vector3(0, 2, 0) + m.by, m.turn);
            const Vector3 moved = texelOf(index, after);
            EXPECT_FLOAT_EQ(after.x, before.x) << "the cascade keeps its size";
            // Only the fractions are compared, because a cascade may move by whole texels without
            // changing how the point is sampled.
            const float dx = std::abs(fraction(moved.x) - fraction(first.x));
            const float dy = std::abs(fraction(moved.y) - fraction(first.y));
            // Fractions wrap round, so the shorter way is taken. For 0.995 and 0.005 the plain
            // difference is 0.99, but 1 - 0.99 = 0.01 shows that they are neighbours.
            EXPECT_LT(std::min(dx, 1.0f - dx), 2e-2f) << "the grid moved under the point across";
            EXPECT_LT(std::min(dy, 1.0f - dy), 2e-2f) << "the grid moved under the point up";
        }
    }
}

TEST_F(ShadowCascadesTest, TheCountFollowsThePipelineWithinOneToFour) {
    // Pairs of the configured count and the count used. 0 is raised to 1 and 9 is lowered to 4,
    // while values inside the range pass unchanged.
    const std::pair<int, int> counts[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {9, 4}};
    for (const auto& [asked, used] : counts) {
        QualitySettings::Pipeline().shadowCascadeCount = asked;
        EXPECT_EQ(ShadowCascades::Count(), used) << asked;
    }
}

}  // namespace
