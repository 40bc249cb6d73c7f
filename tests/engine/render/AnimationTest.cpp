/*
 * Checks that animation time follows the frame clock through three players: the state-driven
 * animator, the clip-by-name animation and a playable graph. Each test adds clips of known length,
 * steps frames of 0.1 s and compares the resulting time with the sum of the steps times the
 * speeds. The remaining checks cover what stops or redirects that time: pausing, a time scale of
 * 0, the end of a clip, unknown names and destroyed owners. Expected values build on earlier steps
 * within a test, so the order of its blocks matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "engine/render/Animator.h"
#include "engine/render/PlayableGraph.h"
#include "engine/scene/Transform.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
using Animations = RenderTest;
}

TEST_F(Animations, AnimatorTimeCanBeScrubbedAndAdvancesWithSpeed) {
    auto animator = GameObject::Create("Driver")->AddComponent<Animator>();
    animator->AddState("Take 001", AnimationClip::Create("Take 001", 6.68f));
    // The last argument is the state's own speed, which multiplies the animator's speed.
    animator->AddState("Idle", AnimationClip::Create("Idle", 2.0f, WrapMode::Loop), 0.5f);
    // The start is given as a fraction of the clip: 0.5 x 6.68 = 3.34 s.
    animator->Play("Take 001", 0, 0.5f);
    EXPECT_NEAR(animator->playbackTime(), 3.34f, 1e-5f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f, 1e-6f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Take 001"));

    animator->speed = 0.0f;  // scrubbed by hand, as the steering animation is
    Frames(10, 0.1f);
    EXPECT_NEAR(animator->playbackTime(), 3.34f, 1e-5f);
    animator->SetPlaybackTime(1.0f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f / 6.68f, 1e-6f);

    animator->speed = 2.0f;
    // Five frames of 0.1 s at speed 2 add 1 s to the scrubbed time of 1 s.
    Frames(5, 0.1f);
    EXPECT_NEAR(animator->playbackTime(), 2.0f, 1e-4f);
    // Another 6 s of animation would reach 8 s, past the clip's 6.68 s, so the time must stop at
    // the end.
    Frames(30, 0.1f);
    EXPECT_NEAR(animator->playbackTime(), 6.68f, 1e-4f) << "a clip that plays once holds its end";

    animator->Play("Idle");
    EXPECT_FLOAT_EQ(animator->playbackTime(), 0.0f) << "another state starts from its beginning";
    animator->speed = 1.0f;
    // One second at state speed 0.5 plays 0.5 s of the 2 s clip, a quarter of it.
    Frames(10, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f, 1e-4f) << "state speed 0.5";
}

TEST_F(Animations, AnimatorFreezesAtTimeScaleZeroAndRefusesUnknownStates) {
    auto animator = GameObject::Create("A")->AddComponent<Animator>();
    animator->AddState("Walk", AnimationClip::Create("Walk", 1.0f, WrapMode::Loop));
    animator->Play("Walk");
    // At scale 0 the ten frames add no animation time, although the animator's own speed is
    // untouched.
    Time::SetTimeScale(0.0f);
    Frames(10, 0.1f);
    EXPECT_FLOAT_EQ(animator->playbackTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    // After 1.5 s the 1 s loop reports 1.5, not 0.5: the whole part counts the finished loops.
    Frames(15, 0.1f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo().normalizedTime, 1.5f, 1e-4f) << "loops keep counting";
    // An unknown state leaves the current one playing and records a single problem.
    animator->Play("Run");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Walk"));
    EXPECT_EQ(problems.size(), 1u);
}

TEST_F(Animations, ChildAnimationPlaysAndStopsByName) {
    auto truck = GameObject::Create("Truck");
    auto wiper = GameObject::Create("Wiper", truck->transform());
    auto animation = wiper->AddComponent<Animation>();
    animation->AddClip(AnimationClip::Create("Wipe", 1.0f, WrapMode::Loop), "Wipe");
    animation->AddClip(AnimationClip::Create("Park", 0.5f), "Park");

    auto child = truck->transform()->Find("Wiper")->GetComponent<Animation>();
    ASSERT_TRUE(child->Play("Wipe"));
    // The failed request must not disturb the clip already running, which the checks after the
    // frames confirm.
    EXPECT_FALSE(child->Play("Missing"));
    Frames(5, 0.1f);
    EXPECT_TRUE(child->IsPlaying("Wipe"));
    EXPECT_NEAR((*child)["Wipe"].time(), 0.5f, 1e-5f);

    child->Stop("Wipe");
    // Stopping also rewinds: the clip's time goes from 0.5 back to 0.
    EXPECT_FALSE(child->isPlaying());
    EXPECT_FLOAT_EQ((*child)["Wipe"].time(), 0.0f);

    child->Play("Park");
    // 0.6 s is past the 0.5 s length, so the clip has ended by itself.
    Frames(6, 0.1f);
    EXPECT_FALSE(child->IsPlaying("Park")) << "a clip that plays once ends at its length";
}

TEST_F(Animations, StateHandlesScrubAndGoInvalidWithTheirPlayer) {
    auto animation = GameObject::Create("Hands")->AddComponent<Animation>();
    animation->AddClip(AnimationClip::Create("Take 001", 4.0f, WrapMode::ClampForever), "Take 001");
    AnimationState state = animation->GetState("Take 001");
    ASSERT_TRUE(state);
    // With speed 0 the frames below cannot move the time, so it stays where it is put: 0.25 x 4 s
    // = 1 s.
    state.SetSpeed(0.0f);
    animation->Play("Take 001");
    state.SetNormalizedTime(0.25f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(state.time(), 1.0f);
    EXPECT_FLOAT_EQ(state.length(), 4.0f);
    EXPECT_FALSE(animation->GetState("Nope"));
    // The handle outlives the component it refers to. It must then test false and read a time of 0
    // instead of reaching into the destroyed player.
    Object::DestroyImmediate(animation->gameObject());
    EXPECT_FALSE(state);
    EXPECT_FLOAT_EQ(state.time(), 0.0f);
}

TEST_F(Animations, OneClipGraphAdvancesOnTheClockWhilePlaying) {
    auto animator = GameObject::Create("NPC")->AddComponent<Animator>();
    PlayableGraph graph;
    // PlayClip fills in the graph passed to it and starts it, so no separate Play call is needed.
    AnimationClipPlayable playable = AnimationPlayableUtilities::PlayClip(
        animator, AnimationClip::Create("Wave", 2.0f, WrapMode::Loop), graph);
    ASSERT_TRUE(graph.IsValid());
    EXPECT_TRUE(graph.IsPlaying());
    EXPECT_EQ(playable.GetAnimationClip()->name(), "Wave");

    Frames(5, 0.1f);
    EXPECT_NEAR(playable.GetTime(), 0.5, 1e-6);
    playable.SetSpeed(2.0);
    // 0.5 s so far plus five frames of 0.1 s at speed 2 gives 1.5 s.
    Frames(5, 0.1f);
    EXPECT_NEAR(playable.GetTime(), 1.5, 1e-6);
    playable.Pause();
    Frames(5, 0.1f);
    EXPECT_NEAR(playable.GetTime(), 1.5, 1e-6);
    playable.Play();
    // The playable has been resumed but its graph is stopped, so time still holds: both must be
    // playing for it to advance.
    graph.Stop();
    Frames(5, 0.1f);
    EXPECT_NEAR(playable.GetTime(), 1.5, 1e-6);
    // Time can be set directly even while the graph is stopped.
    playable.SetTime(0.25);
    EXPECT_NEAR(playable.GetTime(), 0.25, 1e-9);

    // Destroying the graph invalidates the playable made in it and hands the animator back from
    // graph control.
    graph.Destroy();
    EXPECT_FALSE(graph.IsValid());
    EXPECT_FALSE(playable.IsValid());
    EXPECT_FALSE(animator->drivenByGraph);
}
