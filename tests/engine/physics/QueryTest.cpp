/*
 * Checks the scene queries: rays, sphere casts, overlaps, penetration and closest points. The
 * fixture sets up four thin walls in a row along +z, which differ in layer and in being a trigger,
 * so a query's filters can be read off from the names it returns. No fixed step is run, so new
 * colliders must be visible to a query at once. Tests that need other shapes place them away from
 * the row or behind the origin.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

class QueryTest : public PhysicsTest {
protected:
    // Three walls along +z at 2, 4 and 6 m: a plain one, one on layer 2, a trigger.
    void SetUp() override {
        // The base set-up comes first, as the walls need the engine it prepares.
        PhysicsTest::SetUp();
        Box("Near", {0, 0, 2}, {2, 2, 0.2f}, Kind::Static);
        Box("Ignored", {0, 0, 4}, {2, 2, 0.2f}, Kind::Static)->SetLayer(2);
        Box("Volume", {0, 0, 6}, {2, 2, 0.2f}, Kind::Static, true);
        Box("Far", {0, 0, 8}, {2, 2, 0.2f}, Kind::Static)->SetLayer(8);
    }
    // Keeps the order of the hits, so a comparison of names also checks their sorting.
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.collider->name());
        return names;
    }
};

TEST_F(QueryTest, RaycastReportsTheFirstHitWithPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Raycast({0, 0, 0}, Vector3::forward, hit));
    EXPECT_EQ(hit.collider->name(), "Near");
    // The wall is 0.2 m thick and centred at 2, so its near face is at 1.9.
    EXPECT_NEAR(hit.distance, 1.9f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 1.9f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // Static boxes are made without a body, so the hit has a collider but no rigidbody.
    EXPECT_FALSE(hit.rigidbody);
    EXPECT_EQ(hit.transform()->gameObject()->name(), "Near");
    // The length of 1.5 m ends before the face at 1.9.
    EXPECT_FALSE(Raycast({0, 0, 0}, Vector3::forward, 1.5f)) << "too short";
    EXPECT_FALSE(Raycast({0, 0, 0}, Vector3::back)) << "nothing behind";
}

TEST_F(QueryTest, MasksLayerTwoAndTriggersDecideWhatRaysSee) {
    struct Case {
        std::int32_t mask;
        QueryTriggerInteraction triggers;
        std::vector<std::string> expected;
        const char* why;
    };
    const Case cases[] = {
        {DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal,
         {"Near", "Volume", "Far"},
         "layer 2 ignores raycasts; triggers count by default"},
        {AllLayers,
         QueryTriggerInteraction::Ignore,
         {"Near", "Ignored", "Far"},
         "an explicit mask reaches layer 2"},
        {1 << 8, QueryTriggerInteraction::Collide, {"Far"}, "only layer 8"},
        {0, QueryTriggerInteraction::Collide, {}, "an empty mask hits nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(Names(RaycastAll({0, 0, 0}, Vector3::forward, 100.0f, c.mask, c.triggers)), c.expected)
            << "hits come nearest first";
    }
    // Affects queries that leave the trigger choice to the global setting, as the call below does
    // by passing none. "Ignored" is missing too, since the default mask skips layer 2.
    SetQueriesHitTriggers(false);
    EXPECT_EQ(Names(RaycastAll({0, 0, 0}, Vector3::forward, 100.0f)),
              (std::vector<std::string>{"Near", "Far"}))
        << "the global switch leaves triggers out";
}

TEST_F(QueryTest, SphereCastFindsWhatARayMisses) {
    RaycastHit hit;
    // A ray 1.4 m to the side passes every wall (1 m half width); a 0.5 m sphere does not.
    EXPECT_FALSE(Raycast({1.4f, 0, 0}, Vector3::forward, 100.0f));
    ASSERT_TRUE(SphereCast({1.4f, 0, 0}, 0.5f, Vector3::forward, hit, 100.0f));
    EXPECT_EQ(hit.collider->name(), "Near");
    // The sphere meets the wall's edge, not its face. The edge is 0.4 m to the side of the
    // centre's path, so at contact the centre is sqrt(0.25 - 0.16) = 0.3 m short of the face, at
    // 1.6.
    EXPECT_NEAR(hit.distance, 1.9f - std::sqrt(0.25f - 0.16f), 0.05f);
}

TEST_F(QueryTest, OverlapsListTheCollidersTheyTouch) {
    // Sorting the names keeps the checks independent of the order in which overlaps are found.
    auto names = [](const std::vector<Ref<Collider>>& found) {
        std::vector<std::string> out;
        for (const auto& c : found) out.push_back(c->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // A radius of 1.2 around z 3 reaches from 1.8 to 4.2 and so into both walls. The 0.5 radius
    // below ends at 2.5 and 3.5, in the gap between them.
    EXPECT_EQ(names(OverlapSphere({0, 0, 3}, 1.2f)), (std::vector<std::string>{"Ignored", "Near"}))
        << "overlaps use every layer by default";
    EXPECT_EQ(names(OverlapSphere({0, 0, 3}, 0.5f)), std::vector<std::string>{});
    EXPECT_EQ(
        names(OverlapBox({0, 0, 6}, {0.5f, 0.5f, 0.5f}, {}, AllLayers, QueryTriggerInteraction::Ignore)),
        std::vector<std::string>{});
    EXPECT_EQ(
        names(OverlapBox({0, 0, 6}, {0.5f, 0.5f, 0.5f}, {}, AllLayers, QueryTriggerInteraction::Collide)),
        std::vector<std::string>{"Volume"});
    EXPECT_TRUE(OverlapSphere({0, 0, 3}, std::nanf("")).empty()) << "a NaN radius finds nothing";
}

TEST_F(QueryTest, ComputePenetrationGivesTheWayOut) {
    // Where the boxes stand doesn't matter: they are 10 m apart, and the function uses the poses
    // it is given. With 1 m boxes, centres 0.8 m apart overlap by 1 - 0.8 = 0.2, and centres 1.5 m
    // apart leave a gap.
    auto a = Box("A", {50, 0, 0}, {1, 1, 1}, Kind::Static)->GetComponent<BoxCollider>();
    auto b = Box("B", {60, 0, 0}, {1, 1, 1}, Kind::Static)->GetComponent<BoxCollider>();
    Vector3 direction;
    float distance = 0;
    // A placed 0.8 m to the left of B overlaps it by 0.2 m.
    ASSERT_TRUE(ComputePenetration(Ref<Collider>(a), {-0.8f, 0, 0}, {}, Ref<Collider>(b), {0, 0, 0}, {},
                                   direction, distance));
    EXPECT_NEAR(direction.x, -1.0f, 1e-3f) << "move A left";
    EXPECT_NEAR(distance, 0.2f, 0.01f);
    EXPECT_FALSE(ComputePenetration(Ref<Collider>(a), {-1.5f, 0, 0}, {}, Ref<Collider>(b), {}, {}, direction,
                                    distance));
    EXPECT_FALSE(ComputePenetration({}, {}, {}, Ref<Collider>(b), {}, {}, direction, distance))
        << "an empty handle";
}

TEST_F(QueryTest, ClosestPointAndBoundsFollowTheShape) {
    auto ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({20, 0, 0});
    auto sphere = ball->AddComponent<SphereCollider>();
    sphere->SetRadius(2.0f);
    // From outside, the answer lies on the surface towards the point: 20 + 2 = 22.
    const Vector3 closest = sphere->ClosestPoint({30, 0, 0});
    EXPECT_NEAR(closest.x, 22.0f, 0.01f);
    EXPECT_EQ(sphere->ClosestPoint({20.5f, 0, 0}), Vector3(20.5f, 0, 0))
        << "a point inside is its own answer";
    const Bounds bounds = sphere->bounds();
    EXPECT_NEAR(bounds.center.x, 20.0f, 1e-3f);
    EXPECT_NEAR(bounds.extents.x, 2.0f, 0.05f);
}

TEST_F(QueryTest, NewAndMovedCollidersAreSeenAtOnce) {
    auto post = Box("Post", {0, 0, -3}, {1, 1, 1}, Kind::Static);
    RaycastHit hit;
    ASSERT_TRUE(Raycast({0, 0, 0}, Vector3::back, hit));
    EXPECT_EQ(hit.collider->name(), "Post");
    // Without this, a moved transform may not reach the world before the next step, and no step is
    // run here.
    SetAutoSyncTransforms(true);
    post->transform()->SetPosition({0, 0, -5});
    ASSERT_TRUE(Raycast({0, 0, 0}, Vector3::back, hit));
    // The post's near face is now at z -4.5; at its old place it would be hit at 2.5.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "autoSyncTransforms syncs before the query";
    Object::DestroyImmediate(post);
    EXPECT_FALSE(Raycast({0, 0, 0}, Vector3::back));
}
