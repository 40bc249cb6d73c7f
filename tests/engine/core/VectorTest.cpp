/*
 * Pins the math value types to results that can be checked by hand: the direction and sign of
 * vector operations, the rounding in conversions and text, and which edges count as inside a
 * shape. The tests share no state, so each can be read alone. EXPECT_EQ on vectors goes through
 * their own operator==, which for Vector3 accepts tiny differences, while a plain float under
 * EXPECT_EQ has to be equal exactly.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "engine/core/Bounds.h"
#include "engine/core/Color.h"
#include "engine/core/Color32.h"
#include "engine/core/Invariant.h"
#include "engine/core/Plane.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector2Int.h"
#include "engine/core/Vector3.h"

namespace {

TEST(Vector3, CrossIsLeftHandedAndAnglesAreSigned) {
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::up), Vector3::left);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f);
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    // The true angle is atan(1e-4), about 0.0057 degrees. Its cosine differs from 1 by 5e-9, which
    // a float cannot hold, so an arc cosine of a float dot product would give 0 and miss the
    // margin.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {1, 1e-4f, 0}), 0.0057f, 1e-3f);
}

TEST(Vector3, ProjectionsReflectionAndClamping) {
    const Vector3 v{3, 4, 5};
    // The axis need not have unit length: dot is 8, divided by the squared length 4 gives 2, and 2
    // * (0, 2, 0) is (0, 4, 0). A zero axis would make that division 0 / 0, hence the separate
    // case below.
    EXPECT_EQ(Vector3::Project(v, {0, 2, 0}), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::ProjectOnPlane(v, Vector3::up), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Project(v, Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::Reflect({1, -1, 0}, Vector3::up), Vector3(1, 1, 0));
    EXPECT_FLOAT_EQ(Vector3::ClampMagnitude({0, 10, 0}, 2).Magnitude(), 2.0f);
    EXPECT_EQ(Vector3::ClampMagnitude({0, 1, 0}, 2), Vector3(0, 1, 0));
    EXPECT_EQ(Vector3(1e-7f, 0, 0).Normalized(), Vector3::zero) << "too short to have a direction";
    EXPECT_FLOAT_EQ(Vector3(0, 3, 4).Normalized().Magnitude(), 1.0f);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
}

TEST(Vector3, MovementHelpersReachTheirTargetExactly) {
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {1, 0, 0}, 3), Vector3(1, 0, 0));
    // Lerp limits the factor 2 to 1 and stops at the target; LerpUnclamped runs on past it to 20.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 0, 0}, 2.0f), Vector3(20, 0, 0));
    // Slerp blends length and direction separately: lengths 1 and 3 meet at 2, and the right angle
    // is halved to 45 degrees. A straight blend would give (1.5, 0, 0.5), about 1.58 long.
    const Vector3 halfway = Vector3::Slerp(Vector3::forward, Vector3::right * 3.0f, 0.5f);
    EXPECT_NEAR(halfway.Magnitude(), 2.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(halfway, Vector3::forward), 45.0f, 1e-3f);
    Vector3 velocity;
    Vector3 position;
    // Position and velocity are fed back into each call, so 300 steps of 0.02 cover 6 units of
    // time against a smoothing time of 0.2, long enough to settle on the target.
    for (int i = 0; i < 300; ++i)
        position = Vector3::SmoothDamp(position, {5, 0, -5}, velocity, 0.2f, 100, 0.02f);
    EXPECT_EQ(position, Vector3(5, 0, -5));
    const Vector3 turned = Vector3::RotateTowards(Vector3::forward, Vector3::right, Mathf::PI / 4, 0);
    EXPECT_NEAR(Vector3::Angle(turned, Vector3::forward), 45.0f, 1e-3f);
}

TEST(Vector3, ConvertsToAndFrom2DAndComparesApproximately) {
    const Vector3 widened = Vector2{1, 2};
    EXPECT_EQ(widened, Vector3(1, 2, 0));
    const Vector2 narrowed = Vector3{1, 2, 3};
    EXPECT_EQ(narrowed, Vector2(1, 2));
    EXPECT_TRUE(Vector3(1, 1, 1) == Vector3(1 + 1e-6f, 1, 1));
    EXPECT_FALSE(Vector3(1, 1, 1) == Vector3(1.001f, 1, 1));
    // The float nearest 1.005 lies slightly below it, yet the text rounds up to 1.01, and a
    // negative value that rounds to zero loses its minus sign.
    EXPECT_EQ(Vector3(1.005f, -0.001f, 2).ToString(), "(1.01, 0.00, 2.00)");
    EXPECT_EQ(Vector3(1.25f, 2, -3).ToString("F1"), "(1.3, 2.0, -3.0)");
    // Text rounds halves away from zero, so 2.5 prints as 3, whereas Vector2Int::RoundToInt takes
    // 2.5 to the even 2.
    EXPECT_EQ(Invariant::Format("{0:0}", Vector2(1.5f, 2.5f)), "(2, 3)");
}

TEST(Vector2, AnglesAndIntegerVectors) {
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f);
    EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
    // Flooring goes towards negative infinity: -0.5 becomes -1, where a plain cast to int would
    // give 0.
    EXPECT_EQ(Vector2Int::FloorToInt({-0.5f, 1.5f}), Vector2Int(-1, 1));
    EXPECT_EQ(Vector2Int::RoundToInt({2.5f, 3.5f}), Vector2Int(2, 4));
    std::unordered_set<Vector2Int> cells{{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    EXPECT_EQ(cells.size(), 3u);
}

TEST(Color, ConvertsBetweenFloatAndByteAndThroughHsv) {
    // Channels are clamped to 0..1 before scaling, and 0.5 * 255 = 127.5 rounds up to 128.
    const Color32 bytes = Color{1.0f, 0.5f, -1.0f, 2.0f};
    EXPECT_EQ(bytes, Color32(255, 128, 0, 255));
    const Color back = Color32{255, 0, 51, 255};
    EXPECT_EQ(back, Color(1.0f, 0.0f, 0.2f, 1.0f));
    float h = 0, s = 0, v = 0;
    const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    Color::RGBToHSV(orange, h, s, v);
    EXPECT_NEAR(h, 30.0f / 360.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s, 1.0f);
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(Color::HSVToRGB(h, s, v), orange);
    EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Interpolating bytes drops the fraction instead: alpha 127.5 becomes 127, not 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {200, 100, 50, 255}, 0.5f), Color32(100, 50, 25, 127));
    EXPECT_EQ(Color::red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
}

TEST(Rect, ContainsHalfOpenAndOverlaps) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_FALSE(r.Contains({40, 20})) << "the maximum edge is outside";
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_TRUE(r.Overlaps({35, 55, 10, 10}));
    EXPECT_FALSE(r.Overlaps({40, 20, 10, 10})) << "touching edges do not overlap";
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    Rect moved = r;
    // Moving the left edge keeps the right one at 40, so the width grows from 30 to 40.
    moved.SetXMin(0);
    EXPECT_FLOAT_EQ(moved.XMax(), 40.0f);
    EXPECT_FLOAT_EQ(moved.width, 40.0f);
    EXPECT_EQ(r.PointToNormalized({25, 60}), Vector2(0.5f, 1.0f));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

TEST(Bounds, GrowsContainsAndIsHitByRays) {
    // The second argument is the full size, so the box reaches 1 from its center on each axis.
    // Unlike Rect, its maximum faces are inside.
    Bounds box{Vector3::zero, {2, 2, 2}};
    EXPECT_TRUE(box.Contains({1, 1, 1}));
    EXPECT_FALSE(box.Contains({1.01f, 0, 0}));
    box.Encapsulate(Vector3{3, 0, 0});
    EXPECT_EQ(box.Min(), Vector3(-1, -1, -1));
    EXPECT_EQ(box.Max(), Vector3(3, 1, 1));
    float distance = -1;
    EXPECT_TRUE(box.IntersectRay(Ray({-5, 0, 0}, Vector3::right), distance));
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FALSE(box.IntersectRay(Ray({-5, 0, 0}, Vector3::left)));
    EXPECT_FALSE(box.IntersectRay(Ray({-5, 5, 0}, Vector3::right)));
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, 0}, Vector3::up), distance));
    EXPECT_EQ(distance, 0.0f) << "starting inside hits at once";
    EXPECT_FLOAT_EQ(box.SqrDistance({0, 3, 0}), 4.0f);
    // This box spans x from 3 to 5 and only touches the other at x = 3, which counts as
    // intersecting; the next one starts at 4.5 and misses.
    EXPECT_TRUE(box.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));
    EXPECT_FALSE(box.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
}

TEST(Plane, DistancesSidesAndRaycasts) {
    const Plane ground{Vector3::up, Vector3{0, 2, 0}};
    EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 5, 5}), 3.0f);
    EXPECT_FALSE(ground.GetSide({0, 1, 0}));
    EXPECT_EQ(ground.ClosestPointOnPlane({1, 7, 1}), Vector3(1, 2, 1));
    float enter = 0;
    EXPECT_TRUE(ground.Raycast(Ray({0, 10, 0}, Vector3::down), enter));
    EXPECT_FLOAT_EQ(enter, 8.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::up), enter)) << "plane behind the ray";
    // A miss still writes the signed distance, here -8, and a parallel ray writes 0, so the return
    // value alone tells a hit.
    EXPECT_LT(enter, 0.0f);
    EXPECT_FALSE(ground.Raycast(Ray({0, 10, 0}, Vector3::right), enter)) << "parallel";
    EXPECT_EQ(enter, 0.0f);
    // The order of the points sets the side the normal faces: forward x right is up, and swapping
    // the last two would turn it down.
    const Plane fromPoints{Vector3::zero, Vector3::forward, Vector3::right};
    EXPECT_EQ(fromPoints.normal, Vector3::up);
}

}  // namespace
