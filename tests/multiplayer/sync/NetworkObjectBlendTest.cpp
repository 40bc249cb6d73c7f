/*
 * Checks how a received position, rotation or scale is blended onto a networked object frame by
 * frame. The tests write the previous and next value, the latency and the blend factor directly
 * into the object, run frames and compare the transform. Latency sets the speed of the blend, the
 * movement mode decides what happens past its end, and ownership decides whether it runs at all.
 * The remaining tests cover the floating origin, unchanged values and targets that are not finite.
 */
#include "engine/core/Quaternion.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

using Testing::SyncTest;

class BlendTest : public SyncTest {
protected:
    // A root object of another player (server id 7) that synchronises its position, with a
    // received value from (0, 0, 0) to (10, 0, 0).
    Ref<NetworkObject> Received(std::int32_t latency, NetworkObjectPositionMovement mode) {
        // Sets the state at the start of a blend: factor 0 and divider 1. The owner is player 7,
        // so the local side is the one that follows.
        const Ref<NetworkObject> object = MakeObject("Remote");
        object->playerServerId = 7;
        object->specs->syncPosition(true);
        object->specs->syncPositionLerp(mode);
        object->positionLastLatency = latency;
        object->positionLerp = 0.0f;
        object->positionLerpDivider = 1;
        object->positionPrev = Vector3(0, 0, 0);
        object->positionNext = Vector3(10, 0, 0);
        return object;
    }
};

// One row of the latency table. The length of x also sets how many frames are run.
struct BlendCase {
    const char* name;
    std::int32_t latency;
    float frameTime;
    NetworkObjectPositionMovement mode;
    std::vector<float> x;  // position x after each frame
    float t;               // blend factor after the last frame
    std::int32_t divider;
};

// The numbers follow a step of frame time times 1000 / latency in whole numbers. 40 ms gives 25 a
// second, so 0.02 s adds 0.5, and 1500 ms gives 0, so a lerp never leaves P. The factor is applied
// before it advances, hence x starts at 0. Past 1 the unclamped mode divides the step by a growing
// divider: the factors 0, 0.5, 1, 1.5 and 1.75 are applied, and the last step adds 0.5 / 3. The
// clamped mode keeps adding 0.5 while x stays at 10.
TEST_F(BlendTest, LatencyGivesTheStepAndTheDivider) {
    using M = NetworkObjectPositionMovement;
    const std::vector<BlendCase> cases{
        {"40 ms lerp unclamped",
         40,
         0.02f,
         M::LerpUnclamped,
         {0, 5, 10, 15, 17.5f},
         1.0f + 0.5f + 0.25f + 0.5f / 3,
         4},
        {"40 ms lerp", 40, 0.02f, M::Lerp, {0, 5, 10, 10, 10}, 2.5f, 1},
        {"16 ms jumps every frame", 16, 1.0f / 60, M::Lerp, {10, 10, 10}, 1.0f + 62.0f / 60, 1},
        {"1500 ms stays at P", 1500, 0.02f, M::Lerp, {0, 0, 0}, 0.0f, 1},
        {"1500 ms immediate is at N", 1500, 0.02f, M::Immediate, {10, 10}, 0.0f, 1},
        {"0 ms is at N at once", 0, 0.02f, M::LerpUnclamped, {10, 10, 10}, 1.0f, 1},
        {"-1 is skipped", -1, 0.02f, M::Lerp, {3, 3}, 0.0f, 1},
        {"below -1 reads as -1", -40, 0.02f, M::LerpUnclamped, {3, 3, 3}, 0.0f, 1},
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Ref<NetworkObject> object = Received(c.latency, c.mode);
        // Starts at 3, which is neither P nor N, so the skipped rows can be told from a blend that
        // wrote 0.
        object->transform()->SetPosition(Vector3(3, 0, 0));
        for (std::size_t i = 0; i < c.x.size(); ++i) {
            Frame(c.frameTime);
            EXPECT_NEAR(object->transform()->position().x, c.x[i], 1e-4f) << "frame " << i;
        }
        EXPECT_NEAR(object->positionLerp, c.t, 1e-5f);
        EXPECT_EQ(object->positionLerpDivider, c.divider);
        // The row with -40 must have been raised to -1 by now.
        EXPECT_GE(object->positionLastLatency, -1);
        // Removes the object so it takes no part in the next row's frames.
        Object::DestroyImmediate(object->gameObject());
    }
}

// With nothing to blend, a position set locally must survive. At 40 ms the factor would otherwise
// have moved on by now.
TEST_F(BlendTest, EqualValuesAreNotApplied) {
    const Ref<NetworkObject> object = Received(40, NetworkObjectPositionMovement::Lerp);
    object->positionPrev = object->positionNext = Vector3(10, 0, 0);
    object->transform()->SetPosition(Vector3(1, 2, 3));  // moved locally since
    Frame();
    Frame();
    EXPECT_EQ(object->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(object->positionLerp, 0.0f) << "t does not advance";
}

// An object blends when somebody else decides its position. For player id 0 that depends on the
// owner rule and, under IfTheManagerIsTheOwner, on whether this side is the manager; for player 7
// it happens under Owned alone. The ids -1 and LocalServerId do not blend in these rows.
TEST_F(BlendTest, WhoBlends) {
    struct Row {
        std::int32_t p;
        WhoIsTheOwner owner;
        bool manager;
        bool blends;
    };
    using W = WhoIsTheOwner;
    const std::vector<Row> rows{
        {-1, W::Owned, false, false},
        {-1, W::Shared, false, false},
        {0, W::Owned, false, false},
        {0, W::Shared, false, true},
        {0, W::Shared, true, true},
        {0, W::IfTheManagerIsTheOwner, false, true},
        {0, W::IfTheManagerIsTheOwner, true, false},
        {LocalServerId, W::Owned, false, false},
        {7, W::Owned, false, true},
        {7, W::Shared, false, false},
        {7, W::IfTheManagerIsTheOwner, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.p) + " " + NameOf(row.owner) + (row.manager ? " manager" : ""));
        const Ref<NetworkObject> object = Received(0, NetworkObjectPositionMovement::Lerp);
        object->playerServerId = row.p;
        object->specs->whoIsTheOwner(row.owner);
        mp->gameManager = row.manager;
        // Asks the decision directly and then checks through a frame that it takes effect. Latency
        // 0 reaches N at once, so one frame is enough to see 10 or 0.
        EXPECT_EQ(object->Blends(*mp), row.blends);
        Frame();
        EXPECT_EQ(object->transform()->position().x, row.blends ? 10.0f : 0.0f);
        Object::DestroyImmediate(object->gameObject());
    }
}

TEST_F(BlendTest, NothingBlendsBeforeThePlayerIsReady) {
    const Ref<NetworkObject> object = Received(0, NetworkObjectPositionMovement::Immediate);
    // The immediate mode would put the object at 10 in this frame, so staying at 0 is due to the
    // flag.
    mp->networkInfo.playerReady = false;
    Frame();
    EXPECT_EQ(object->transform()->position().x, 0.0f);
}

TEST_F(BlendTest, WorldFormSubtractsTheFloatingOrigin) {
    // World values arrive without the local shift, so the origin is taken off before they are
    // applied: 1010 - 1000 = 10.
    mp->FloatingOriginClient = Vector3(1000, 0, 0);
    const Ref<NetworkObject> root = Received(0, NetworkObjectPositionMovement::Immediate);
    root->positionNext = Vector3(1010, 0, 5);
    Frame();
    EXPECT_EQ(root->transform()->position(), Vector3(10, 0, 5));

    // A child in local coordinates takes the values as they are.
    const Ref<GameObject> parent = GameObject::Create("Parent");
    // The raised parent separates the two forms: a local value would land 100 higher in the world.
    parent->transform()->SetPosition(Vector3(0, 100, 0));
    const Ref<NetworkObject> child = MakeObject("Child", parent->transform());
    child->playerServerId = 7;
    child->specs->syncPosition(true);
    child->specs->syncPositionLerp(NetworkObjectPositionMovement::Immediate);
    child->positionLastLatency = 0;
    child->positionNext = Vector3(1010, 0, 5);
    Frame();
    EXPECT_EQ(child->transform()->localPosition(), Vector3(1010, 0, 5));
    // The same received value is now read as a world position, so the origin is subtracted and the
    // parent's height no longer shows in the result.
    child->specs->useWorldPositionRotation(true);
    Frame();
    EXPECT_EQ(child->transform()->position(), Vector3(10, 0, 5));
}

// Both channels use the same stepping as position, 0.5 per frame at 40 ms. The second frame
// applies 0.5, which gives 45 of 90 degrees and a scale of 2 between 1 and 3. The fourth applies
// 1.5, and both must stop at the target.
TEST_F(BlendTest, RotationAndScaleChannels) {
    const Ref<NetworkObject> object = MakeObject("Remote");
    object->playerServerId = 7;
    object->specs->syncRotation(true);
    object->specs->syncScale(true);
    object->specs->syncScaleLerp(NetworkObjectScaleLerp::Lerp);
    object->rotationLastLatency = object->scaleLastLatency = 40;
    // The rotation mode is left at its default, which the last checks expect to clamp.
    object->rotationLerp = object->scaleLerp = 0.0f;
    object->rotationNext = Vector3(0, 90, 0);
    object->scalePrev = Vector3(1, 1, 1);
    object->scaleNext = Vector3(3, 1, 1);
    Frame(0.02f);
    Frame(0.02f);  // t = 0.5
    EXPECT_NEAR(Quaternion::Angle(object->transform()->rotation(), Quaternion::Euler(0, 45, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(object->transform()->localScale().x, 2.0f, 1e-5f);
    Frame(0.02f);
    Frame(0.02f);  // t = 1.5 in a clamped mode
    EXPECT_NEAR(Quaternion::Angle(object->transform()->rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.05f);
    EXPECT_NEAR(object->transform()->localScale().x, 3.0f, 1e-5f);
}

// One bad component must block the whole vector: the other target components are finite, yet y and
// z of the old position have to stay as well.
TEST_F(BlendTest, NonFiniteTargetIsNeverWritten) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3 target : {Vector3(nan, 0, 0), Vector3(0, inf, 0), Vector3(0, 0, -inf)}) {
        const Ref<NetworkObject> object = Received(40, NetworkObjectPositionMovement::LerpUnclamped);
        object->specs->syncScale(true);
        // Latency 0 takes scale straight to the target, while position starts at factor 0. Even
        // there the result is not finite, since infinity times 0 is NaN, so both ways are covered.
        object->scaleLastLatency = 0;
        object->scaleNext = target;
        object->positionNext = target;
        object->transform()->SetPosition(Vector3(1, 2, 3));
        Frame();
        Frame();
        EXPECT_EQ(object->transform()->position(), Vector3(1, 2, 3));
        EXPECT_EQ(object->transform()->localScale(), Vector3(1, 1, 1));
        Object::DestroyImmediate(object->gameObject());
    }
}

}  // namespace
}  // namespace Orvex::MP
