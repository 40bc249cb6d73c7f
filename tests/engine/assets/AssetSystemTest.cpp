/*
 * Follows copies of a small two-object template through their whole life: requested by path or by
 * catalogue GUID, built at once or on a later frame, tracked, then released or destroyed. An
 * asynchronous request only hands back an operation; Engine::Tick completes it, or
 * WaitForCompletion does so early, and completion handlers run at that point. The tests therefore
 * check the state both before and after each tick. Scene loading from the same temporary folder is
 * covered at the end and also takes a tick.
 */
#include "engine/assets/AssetSystem.h"

#include "AssetTestSupport.h"
#include "engine/assets/AssetReference.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace {

class AssetSystemTest : public AssetFolderTest {
protected:
    void SetUp() override {
        AssetFolderTest::SetUp();
        Write("Resources/Chunks/Hill.json", R"({"name": "Hill", "children": [{"name": "Road"}]})");
        // The catalogue path has neither the Resources folder nor the extension, the same form as
        // the paths passed to AssetSystem directly.
        Write("catalog.json",
              R"({"assets": [{"guid": "11111111-2222-4333-8444-555555555555", "path": "Chunks/Hill"}]})");
    }
};

// The copy is requested through the GUID, so this also covers the catalogue lookup. The operation
// is valid from the start but has no result until the tick, which runs the handler exactly once.
TEST_F(AssetSystemTest, AsynchronousCopiesCompleteOnALaterFrame) {
    Ref<GameObject> parent = GameObject::Create("Container");
    InstantiateOperation operation =
        AssetReference("11111111-2222-4333-8444-555555555555")
            .InstantiateAsync(Vector3(0, 0, 50), Quaternion::identity, parent->transform());
    int completions = 0;
    operation.OnCompleted([&](const InstantiateOperation& done) {
        ++completions;
        EXPECT_TRUE(done.IsDone());
        EXPECT_TRUE(done.Result());
    });
    EXPECT_TRUE(operation.IsValid());
    EXPECT_FALSE(operation.IsDone()) << "never within the call";
    EXPECT_FALSE(operation.Result());
    EXPECT_EQ(completions, 0);

    Engine::Tick(0.016f);
    ASSERT_TRUE(operation.IsDone());
    EXPECT_EQ(operation.Status(), AsyncStatus::Succeeded);
    EXPECT_EQ(completions, 1);
    Ref<GameObject> chunk = operation.Result();
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->name(), "Hill(Clone)");
    EXPECT_EQ(chunk->transform()->parent(), parent->transform());
    // The parent sits at its default place, so the position asked for and the world position read
    // here agree at z = 50.
    EXPECT_EQ(chunk->transform()->position().z, 50.0f);
    EXPECT_TRUE(AssetSystem::IsTracked(chunk));

    int late = 0;
    operation.OnCompleted([&](const InstantiateOperation&) { ++late; });
    EXPECT_EQ(late, 1) << "a completion handler added after the fact runs at once";
    Engine::Tick(0.016f);
    EXPECT_EQ(completions, 1);
}

// Changes the set of waiting copies while a frame is completing it. The handler of the first copy
// adds a new request and forces the second one, so the pass must cope with an entry added and
// another already finished behind its back.
TEST_F(AssetSystemTest, CopiesRequestedFromACompletionCompleteOnALaterFrame) {
    const InstantiateOperation first = AssetSystem::InstantiateAsync("Chunks/Hill");
    const InstantiateOperation due = AssetSystem::InstantiateAsync("Chunks/Hill");
    InstantiateOperation requested;
    int dueCompletions = 0;
    first.OnCompleted([&](const InstantiateOperation&) {
        requested = AssetSystem::InstantiateAsync("Chunks/Hill");
        EXPECT_TRUE(due.WaitForCompletion()) << "a completion may force another due copy";
    });
    due.OnCompleted([&](const InstantiateOperation&) { ++dueCompletions; });

    Engine::Tick(0.016f);
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(due.IsDone());
    EXPECT_EQ(dueCompletions, 1) << "the forced copy is not completed again by the frame's pass";
    ASSERT_TRUE(requested.IsValid());
    EXPECT_FALSE(requested.IsDone()) << "a copy requested inside a completion waits for a later frame";
    // Only the first and the forced copy exist as roots now; the third appears with the next tick.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 2u);

    Engine::Tick(0.016f);
    EXPECT_EQ(requested.Status(), AsyncStatus::Succeeded);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 3u);
}

TEST_F(AssetSystemTest, WaitForCompletionForcesTheCopyNow) {
    InstantiateOperation operation = AssetSystem::InstantiateAsync("Chunks/Hill");
    Ref<GameObject> chunk = operation.WaitForCompletion();
    ASSERT_TRUE(chunk);
    EXPECT_TRUE(operation.IsDone());
    EXPECT_EQ(operation.WaitForCompletion(), chunk) << "waiting again gives the same object";
    Engine::Tick(0.016f);
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 1u) << "the frame hook does not build it twice";
}

// Takes one instance through each answer in turn: a pending operation cannot be released yet, a
// built copy can be released once, and objects or empty operations that AssetSystem did not create
// are not tracked.
TEST_F(AssetSystemTest, ReleaseSaysReleasedNotYetOrNotTracked) {
    InstantiateOperation pending = AssetSystem::InstantiateAsync("Chunks/Hill");
    EXPECT_EQ(AssetSystem::ReleaseInstance(pending), ReleaseResult::NotYet);

    Ref<GameObject> blocking = AssetSystem::Instantiate("Chunks/Hill");
    ASSERT_TRUE(blocking);
    EXPECT_EQ(AssetSystem::ReleaseInstance(blocking), ReleaseResult::Released);
    EXPECT_TRUE(blocking) << "destroyed at the end of the frame, still there now";
    EXPECT_EQ(AssetSystem::ReleaseInstance(blocking), ReleaseResult::NotTracked)
        << "a second release does nothing";
    EXPECT_EQ(AssetSystem::ReleaseInstance(GameObject::Create("Plain")), ReleaseResult::NotTracked);
    EXPECT_EQ(AssetSystem::ReleaseInstance(InstantiateOperation()), ReleaseResult::NotTracked);

    Engine::Tick(0.016f);
    EXPECT_FALSE(blocking);
    // The tick has completed the pending copy, so the operation that answered NotYet above can now
    // be released.
    EXPECT_EQ(AssetSystem::ReleaseInstance(pending), ReleaseResult::Released);
}

// Instances destroyed without a release (directly, at the end of the frame, or with their parent)
// leave the tracking, so it does not grow over a long drive.
TEST_F(AssetSystemTest, InstancesDestroyedWithoutAReleaseAreNoLongerTracked) {
    Ref<GameObject> parent = GameObject::Create("Road");
    for (int round = 0; round < 50; ++round) {
        Object::DestroyImmediate(AssetSystem::Instantiate("Chunks/Hill"));
        Object::Destroy(AssetSystem::Instantiate("Chunks/Hill"));
        AssetSystem::Instantiate("Chunks/Hill", parent->transform());
    }
    Ref<GameObject> kept = AssetSystem::Instantiate("Chunks/Hill");
    // Three copies a round for 50 rounds plus the kept one make 151, so even copies already gone
    // through DestroyImmediate are counted until a frame runs.
    EXPECT_EQ(AssetSystem::TrackedCount(), 151u);
    Engine::Tick(0.016f);
    // The 101 are the kept copy, the 50 live children of the parent and 50 destroyed copies that
    // leave only with the following tick.
    EXPECT_EQ(AssetSystem::TrackedCount(), 101u) << "the destroyed copies are dropped by the next frame";
    Object::DestroyImmediate(parent);
    Engine::Tick(0.016f);
    EXPECT_EQ(AssetSystem::TrackedCount(), 1u) << "children destroyed with their parent are dropped too";
    EXPECT_TRUE(AssetSystem::IsTracked(kept));
    EXPECT_EQ(AssetSystem::ReleaseInstance(kept), ReleaseResult::Released);
}

TEST_F(AssetSystemTest, FailuresCompleteWithNothingCreated) {
    InstantiateOperation unknown = AssetSystem::InstantiateAsync("Chunks/Nowhere");
    Ref<GameObject> parent = GameObject::Create("Doomed");
    InstantiateOperation orphan = AssetSystem::InstantiateAsync("Chunks/Hill", parent->transform());
    Object::DestroyImmediate(parent);
    Engine::Tick(0.016f);
    EXPECT_EQ(unknown.Status(), AsyncStatus::Failed);
    EXPECT_EQ(orphan.Status(), AsyncStatus::Failed);
    EXPECT_FALSE(orphan.Result());
    // The copy whose parent died before its frame must not turn up at the root of the scene
    // instead.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
    EXPECT_EQ(AssetSystem::ReleaseInstance(orphan), ReleaseResult::NotTracked);
}

TEST_F(AssetSystemTest, ScenesAreBuiltFromTheScenesFolder) {
    Write("scenes/Start.json", R"({"objects": [{"name": "Menu"}, {"name": "Lights"}]})");
    SceneManager::LoadScene("Start");
    Engine::Tick(0.016f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_TRUE(GameObject::Find("Menu"));

    for (const char* name : {"Missing", "../Start", "sub/Start"}) {
        SCOPED_TRACE(name);
        SceneManager::LoadScene(name);
        Engine::Tick(0.016f);
        // A failed load must leave the scene's objects alive as well as its name, which is why
        // Lights is looked up too.
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start") << "the current scene stays";
        EXPECT_TRUE(GameObject::Find("Lights"));
    }
}

}  // namespace
