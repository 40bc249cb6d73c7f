#include <gtest/gtest.h>

#include "tests/truck/DrivingFixture.h"
#include "truck/KeptInstance.h"

namespace Orvex {
namespace {

using KeptInstanceTest = DrivingTest;

Ref<TestPedals> NewPedals(const char* name) {
    return GameObject::Create(name)->AddComponent<TestPedals>();
}

// The kept handle is the one found; once its component is destroyed the next read finds the
// replacement instead of holding on to the dead one.
TEST_F(KeptInstanceTest, KeepsTheFoundOneAndFindsTheReplacementOnceItIsGone) {
    const Ref<TestPedals> first = NewPedals("First");
    KeptInstance<DrivingInputRole> kept;
    EXPECT_EQ(kept.Get(), RefCast<DrivingInputRole>(first));
    const Ref<TestPedals> second = NewPedals("Second");
    Frames(1);
    EXPECT_EQ(kept.Get(), RefCast<DrivingInputRole>(first)) << "a living kept one is not searched again";

    Object::DestroyImmediate(first->gameObject());
    const Ref<DrivingInputRole> now = kept.Get();
    ASSERT_TRUE(now);
    EXPECT_EQ(now, RefCast<DrivingInputRole>(second));
    EXPECT_FLOAT_EQ(now->throttle(), 0.0f);  // a call through it reaches the living component
}

// While there is none, the scene is searched at most once every RetryFrames frames, so a missing
// neighbour costs no search per frame; one that appears is found by the next allowed search.
TEST_F(KeptInstanceTest, SearchesForAMissingOneOnlyEveryRetryFrames) {
    KeptInstance<DrivingInputRole> kept;
    EXPECT_FALSE(kept.Get());
    const Ref<TestPedals> late = NewPedals("Late");
    int frames = 0;
    while (!kept.Get() && frames < 2 * KeptInstance<DrivingInputRole>::RetryFrames) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, KeptInstance<DrivingInputRole>::RetryFrames);
    EXPECT_EQ(kept.Get(), RefCast<DrivingInputRole>(late));
}

// An engine reset starts the frame count again; the wait of a search before it does not carry over.
TEST_F(KeptInstanceTest, AResetFrameCountAllowsASearchAtOnce) {
    Frames(100);
    KeptInstance<DrivingInputRole> kept;
    EXPECT_FALSE(kept.Get());
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    const Ref<TestPedals> pedals = NewPedals("After reset");
    EXPECT_EQ(kept.Get(), RefCast<DrivingInputRole>(pedals));
}

}  // namespace
}  // namespace Orvex
