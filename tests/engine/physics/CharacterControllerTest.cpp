/*
 * Drives a character controller with many short moves, against a step in its path and against a
 * wall met at an angle, and checks where it ends up. No frame is ticked in between, so the final
 * position comes from the Move calls alone. Each move also pushes down a little, which keeps the
 * walker on whatever is under it.
 */
#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

class CharacterControllerTest : public PhysicsTest {
protected:
    Ref<CharacterController> Walker() {
        auto walker = GameObject::Create("Walker");
        walker->transform()->SetPosition({0, 0.1f, 0});
        auto controller = walker->AddComponent<CharacterController>();
        controller->SetCenter({0, 1, 0});
        controller->SetStepOffset(0.3f);
        return controller;
    }
    // Walks forward 4 m in 0.1 m moves with a little fall each time.
    // True when some move touched something at its sides.
    static bool Walk(CharacterController& controller) {
        int sides = 0;
        // The flags of all 40 moves are OR-ed together, so one side contact anywhere on the way is
        // enough.
        for (int i = 0; i < 40; ++i)
            sides |= int(controller.Move({0, -0.1f, 0.1f})) & int(CollisionFlags::Sides);
        return sides != 0;
    }
};

TEST_F(CharacterControllerTest, ClimbsAStepUnderItsStepOffsetAndNotOneOverIt) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        // Clears the previous case's step and walker, which would otherwise stand in the same
        // place.
        Engine::Reset();
        Ground();
        // Centring the box at half its height puts its bottom at y 0 and its top at stepHeight.
        Box("Step", {0, c.stepHeight * 0.5f, 3.0f}, {4, c.stepHeight, 2}, Kind::Static);  // from z 2 to 4
        auto controller = Walker();
        const bool blocked = Walk(*controller);
        const Vector3 p = controller->transform()->position();
        if (c.climbs) {
            EXPECT_NEAR(p.y, c.stepHeight + controller->skinWidth(), 0.05f) << "stands on the step";
            EXPECT_GT(p.z, 3.0f);
        } else {
            EXPECT_NEAR(p.y, controller->skinWidth(), 0.05f) << "stays on the ground";
            EXPECT_LT(p.z, 2.0f - controller->radius() + 0.01f) << "stopped by the step";
            EXPECT_TRUE(blocked) << "and says so";
        }
        EXPECT_TRUE(controller->isGrounded());
    }
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksIntoAtAnAngle) {
    Ground();
    Box("Wall", {0, 1, 2}, {10, 2, 0.2f}, Kind::Static);
    auto controller = Walker();
    // Asks for 3 m along x in total, so the 2.5 m expected below leaves 0.5 m for what the contact
    // may cost.
    for (int i = 0; i < 30; ++i) controller->Move(Vector3(0.1f, -0.1f, 0.1f));
    const Vector3 p = controller->transform()->position();
    EXPECT_LT(p.z, 1.9f - controller->radius() + 0.01f) << "the wall stops it";
    EXPECT_GT(p.x, 2.5f) << "and it slides along";
}
