/*
 * Checks when the physics world steps and what survives a reset. Guards switch the simulation to
 * script mode for as long as at least one of them holds, and the tests watch the mode, the crate's
 * height and the callback log to see whether steps took effect. The other tests cover the order of
 * FixedUpdate and the physics step, the return of global settings to their defaults, and the
 * refusal of a gravity that is not a number.
 */
#include <cmath>
#include <memory>

#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

using SimulationModeTest = PhysicsTest;

TEST_F(SimulationModeTest, ScriptModeFreezesTheWorldAndSendsNoCallbacks) {
    std::vector<std::string> log;
    Ground();
    auto crate = Box("Crate", {0, 3, 0}, {1, 1, 1}, Kind::Dynamic);
    auto volume = Box("Volume", {5, 0, 0}, {2, 2, 2}, Kind::Static, true);
    volume->AddComponent<PhysicsProbe>()->log = &log;
    // Overlaps the volume from the start, so a trigger enter is due at the first step that really
    // simulates.
    Box("Mover", {5, 0, 0}, {0.5f, 0.5f, 0.5f}, Kind::Kinematic);
    {
        // Holds script mode until the closing brace of this block; the checks after it rely on
        // that.
        ScriptModeGuard guard;
        EXPECT_EQ(simulationMode(), SimulationMode::Script);
        Steps(20);
        EXPECT_EQ(crate->transform()->position().y, 3.0f) << "nothing falls";
        EXPECT_TRUE(log.empty()) << "no trigger callbacks";
    }
    EXPECT_EQ(simulationMode(), SimulationMode::Automatic);
    Steps(1);
    EXPECT_LT(crate->transform()->position().y, 3.0f);
    // The comparison is exact: one enter, although the two boxes overlapped during all 20 frozen
    // steps. The mover has no probe, so only the volume writes.
    EXPECT_EQ(log, std::vector<std::string>{"Volume.TriggerEnter:Mover"});
}

TEST_F(SimulationModeTest, GuardsCountAndAGuardFromBeforeAResetDoesNothing) {
    auto first = std::make_unique<ScriptModeGuard>();
    {
        ScriptModeGuard second;
        // Two guards were held and one is left, so the mode must not change yet.
        first.reset();
        EXPECT_EQ(simulationMode(), SimulationMode::Script) << "one guard still holds";
        // The hold passes to the new guard and the count stays at one. If the emptied guard let go
        // as well, the count would drop to zero and the mode would be Automatic too early.
        ScriptModeGuard moved = std::move(second);
        second.Release();  // already moved from: nothing
        EXPECT_EQ(simulationMode(), SimulationMode::Script);
    }
    EXPECT_EQ(simulationMode(), SimulationMode::Automatic);

    auto stale = std::make_unique<ScriptModeGuard>();
    // The guard object outlives the reset and still has its release to come.
    Engine::Reset();
    EXPECT_EQ(simulationMode(), SimulationMode::Automatic) << "a reset leaves no script mode";
    // Taken before the stale guard goes. The count is now one, so a wrong release by the old guard
    // would bring it to zero and show as Automatic.
    ScriptModeGuard fresh;
    stale.reset();
    EXPECT_EQ(simulationMode(), SimulationMode::Script) << "the old guard does not release the new count";
}

TEST_F(SimulationModeTest, ResetLeavesNoPhysicsStateBehind) {
    // Each setting gets a value that differs from the one expected after the reset, otherwise the
    // checks below would prove nothing.
    SetGravity({0, -1, 0});
    SetAutoSyncTransforms(true);
    SetQueriesHitTriggers(false);
    IgnoreLayerCollision(3, 4);
    // Stands in the path of the ray cast after the reset, which starts at y = 5 and runs 10 down.
    Box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    Engine::Reset();
    EXPECT_EQ(gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FALSE(autoSyncTransforms());
    EXPECT_TRUE(queriesHitTriggers());
    EXPECT_FALSE(GetIgnoreLayerCollision(3, 4));
    EXPECT_FALSE(Raycast({0, 5, 0}, Vector3::down, 10.0f)) << "no collider of the old world is left";
}

TEST_F(SimulationModeTest, PhysicsStepsAfterFixedUpdateAndBeforeTheRoutinesOfTheStep) {
    // FixedUpdate sees the pose of the last step; the step moves the body; Update sees the new one.
    struct Watcher : Behaviour {
        Ref<Transform> target;
        std::vector<float>* seen = nullptr;
        // Stores the height as it is before the step, one entry per FixedUpdate.
        void FixedUpdate() override { seen->push_back(target->position().y); }
    };
    std::vector<float> seen;
    auto crate = Box("Crate", {0, 10, 0}, {1, 1, 1}, Kind::Dynamic);
    auto watcher = GameObject::Create("Watcher")->AddComponent<Watcher>();
    watcher->target = crate->transform();
    watcher->seen = &seen;
    Steps(1);
    const float afterFirst = crate->transform()->position().y;
    Steps(1);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], 10.0f) << "the first FixedUpdate runs before the first step";
    EXPECT_EQ(seen[1], afterFirst) << "the second sees what the first step wrote";
    EXPECT_LT(afterFirst, 10.0f);
}

TEST_F(SimulationModeTest, GravityCanBeChangedAndIsRefusedWhenAbsurd) {
    auto crate = Box("Crate", {0, 0, 0}, {1, 1, 1}, Kind::Dynamic);
    EXPECT_TRUE(SetGravity({0, 9.81f, 0}));
    Steps(10);
    EXPECT_GT(crate->transform()->position().y, 0.0f) << "falls up";
    EXPECT_FALSE(SetGravity({0, std::nanf(""), 0}));
    // The refused vector leaves the last accepted gravity in force, not the default one.
    EXPECT_EQ(gravity(), Vector3(0, 9.81f, 0));
}
