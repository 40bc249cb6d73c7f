/*
 * Checks what tweens built by the AniMates factories write to transforms, rectangles, graphics and
 * canvas groups, and what they hand to plain callbacks. Some tests drive a tween by hand: a
 * factory call builds it, Step feeds raw progress to its handlers, and the property is read
 * straight after. The others let the fixture's Frames run the tween in time, which also covers
 * Start, restart, completion and destroyed targets. Order matters throughout, because several
 * factories take start values or untouched axes from the target at the moment of the call. The
 * logs and errors lists used in the checks come from the fixture.
 */
#include "foundation/AniMates.h"

#include <functional>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "tests/foundation/AniMateFixture.h"

namespace Orvex {
namespace {

using Easings = Utils::Easings;

// Targets of the factories: a transform under a moved, turned parent (so world and local values
// differ), a root rectangle at anchored (0, -50), an image and an alpha group.
struct Targets {
    Ref<Transform> parent;
    Ref<Transform> child;
    Ref<RectTransform> rect;
    Ref<Graphic> graphic;
    Ref<CanvasGroup> group;

    // The values set here are the ones the tests expect to find kept: child scale (2, 3, 4) and
    // anchored y -50. The parent sits at x 100, so a factory that mixed up world and local
    // position would be 100 off.
    Targets() {
        parent = GameObject::Create("Parent")->transform();
        parent->SetPosition({100.0f, 0.0f, 0.0f});
        child = GameObject::Create("Child", parent)->transform();
        child->SetLocalScale({2.0f, 3.0f, 4.0f});
        auto ui = GameObject::Create("Rect");
        rect = ui->AddComponent<RectTransform>();
        rect->SetSizeDelta({200.0f, 100.0f});
        rect->SetAnchoredPosition({0.0f, -50.0f});
        graphic = ui->AddComponent<Image>();
        group = ui->AddComponent<CanvasGroup>();
    }
};

// Runs the tween's progress handlers as a driver step would, at raw progress r.
void Step(const std::shared_ptr<AniMate>& tween, float raw) {
    // No time passes and the tween need not be started. The value passed is raw: the handlers
    // apply the tween's ease themselves.
    tween->OnProgressing(raw);
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

// One row of the table test: make builds the tween on new targets, then ease is set, one step runs
// at raw, and check reads the result. The why text names the row in a failure.
struct WriteCase {
    const char* why;
    std::function<std::shared_ptr<AniMate>(Targets&)> make;
    Easings ease;
    float raw;
    std::function<void(Targets&)> check;
};

TEST_F(AniMateTest, FactoriesWriteTheirPropertyAtTheEasedProgress) {
    // EaseOutBack at 0.7 gives about 1.0802 (past the end); EaseInCubic at 0.5 gives 0.125.
    const float back = Utils::Easing(0.7f, Easings::EaseOutBack);
    // Guards the overshoot rows: if this ease stopped passing 1, they could no longer tell an
    // unclamped write from a clamped one.
    ASSERT_GT(back, 1.05f);
    const WriteCase cases[] = {
        {"Move writes the world position",
         [](Targets& t) {
             return AniMates::Move(t.child, {0, 0, 0}, {10, 20, 30}, 1);
         },
         Easings::EaseInCubic, 0.5f,
         [](Targets& t) {
             // Eased progress is 0.5 cubed, 0.125, so x is 1.25, y 2.5 and z 3.75, in world space
             // despite the parent's offset.
             ExpectNear(t.child->position(), {1.25f, 2.5f, 3.75f}, "world");
         }},
        {"LocalMove writes the local position",
         [](Targets& t) {
             return AniMates::LocalMove(t.child, {0, 0, 0}, {10, 20, 30}, 1);
         },
         Easings::Linear, 0.5f,
         [](Targets& t) {
             ExpectNear(t.child->localPosition(), {5, 10, 15}, "local");
         }},
        {"Move overshoots with EaseOutBack",
         [](Targets& t) {
             return AniMates::Move(t.child, {0, 0, 0}, {10, 0, 0}, 1);
         },
         Easings::EaseOutBack, 0.7f,
         [back](Targets& t) { EXPECT_NEAR(t.child->position().x, 10.0f * back, 1e-3f); }},
        {"AniScale overshoots with EaseOutBack",
         [](Targets& t) {
             // Start 1 plus a difference of 1 times about 1.0802 gives about 2.0802 on each axis,
             // past the end scale of 2.
             return AniMates::AniScale(t.child, {1, 1, 1}, {2, 2, 2}, 1);
         },
         Easings::EaseOutBack, 0.7f,
         [back](Targets& t) { ExpectNear(t.child->localScale(), Vector3::one * (1.0f + back), "scale"); }},
        {"AniScaleZ keeps x and y of the call",
         [](Targets& t) { return AniMates::AniScaleZ(t.child, 0, 8, 1); }, Easings::Linear, 0.25f,
         [](Targets& t) {
             // Only z moves: 0 + 8 * 0.25 = 2. The 2 and 3 are the scale that Targets gave the
             // child.
             ExpectNear(t.child->localScale(), {2, 3, 2}, "scale");
         }},
        {"AnchoredMove overshoots with EaseOutBack",
         [](Targets& t) {
             return AniMates::AnchoredMove(t.rect, {0, 0}, {100, 0}, 1);
         },
         Easings::EaseOutBack, 0.7f,
         [back](Targets& t) { EXPECT_NEAR(t.rect->anchoredPosition().x, 100.0f * back, 1e-2f); }},
        {"AnchoredMoveX keeps y of the call",
         [](Targets& t) { return AniMates::AnchoredMoveX(t.rect, 0, 40, 1); }, Easings::Linear, 0.5f,
         [](Targets& t) { EXPECT_EQ(t.rect->anchoredPosition(), Vector2(20, -50)); }},
        {"AniRotate overshoots with EaseOutBack",
         [](Targets& t) {
             // About 1.0802 of 90 degrees is roughly 97, so a result above 90.5 shows that the
             // rotation is not clamped at its end.
             return AniMates::AniRotate(t.child, Quaternion::identity, Quaternion::Euler(0, 90, 0), 1);
         },
         Easings::EaseOutBack, 0.7f, [](Targets& t) { EXPECT_GT(t.child->eulerAngles().y, 90.5f); }},
        {"AniRotate takes the shorter arc",
         [](Targets& t) {
             // From 0 to 350 the short way is 10 degrees backwards, so the midpoint is -5, read as
             // 355. Interpolating the plain numbers would give 175, which is how the AniRotateY
             // row below gets 180 from 350 and 10.
             return AniMates::AniRotate(t.child, Quaternion::identity, Quaternion::Euler(0, 350, 0), 1);
         },
         Easings::Linear, 0.5f, [](Targets& t) { EXPECT_NEAR(t.child->eulerAngles().y, 355.0f, 1e-2f); }},
        {"AniRotateY interpolates angles as plain numbers",
         [](Targets& t) { return AniMates::AniRotateY(t.child, 350, 10, 1); }, Easings::Linear, 0.5f,
         [](Targets& t) { EXPECT_NEAR(t.child->eulerAngles().y, 180.0f, 1e-2f); }},
        {"AniRotateZ keeps world x and y of the call",
         [](Targets& t) {
             // The angles are set before the factory call because x and y are taken from the
             // target then. Only z runs, from 0 to 60, so it is 30 halfway.
             t.child->SetEulerAngles({30, 40, 0});
             return AniMates::AniRotateZ(t.child, 0, 60, 1);
         },
         Easings::Linear, 0.5f,
         [](Targets& t) {
             ExpectNear(t.child->eulerAngles(), {30, 40, 30}, "angles");
         }},
        {"AniColor cuts each channel toward zero",
         [](Targets& t) {
             return AniMates::AniColor(t.graphic, Color32(0, 0, 200, 255), Color32(101, 3, 100, 0), 1);
         },
         Easings::Linear, 0.5f,
         [](Targets& t) {
             // Halfway the channels are 50.5, 1.5, 150 and 127.5, cut to 50, 1, 150 and 127.
             // Rounding to nearest would give 51 for red. The exact comparison works because each
             // channel is a whole number divided by 255.
             EXPECT_EQ(t.graphic->color, Color(50 / 255.0f, 1 / 255.0f, 150 / 255.0f, 127 / 255.0f));
         }},
        {"AniColor stays between start and end",
         [](Targets& t) {
             // Unclamped, the channels would reach about 275, beyond what a byte holds, so colors
             // stop at the end value even with an overshooting ease.
             return AniMates::AniColor(t.graphic, Color32(0, 0, 0, 0), Color32(255, 255, 255, 255), 1);
         },
         Easings::EaseOutBack, 0.7f, [](Targets& t) { EXPECT_EQ(t.graphic->color, Color(1, 1, 1, 1)); }},
        {"CanvasGroupFade stays between start and end",
         [](Targets& t) { return AniMates::CanvasGroupFade(t.group, 0, 1, 1); }, Easings::EaseOutBack, 0.7f,
         [](Targets& t) { EXPECT_EQ(t.group->alpha, 1.0f); }},
        {"CanvasGroupFade at alpha 0 stops interaction and input blocking",
         [](Targets& t) { return AniMates::CanvasGroupFade(t.group, 1, 0, 1); }, Easings::Linear, 1.0f,
         [](Targets& t) {
             EXPECT_EQ(t.group->alpha, 0.0f);
             EXPECT_FALSE(t.group->interactable);
             EXPECT_FALSE(t.group->blocksRaycasts);
         }},
        {"CanvasGroupFade above alpha 0 keeps both on",
         [](Targets& t) {
             // Both flags start off, so the check proves that the fade turns them on while alpha
             // is still above 0, here about 0.01, and does not merely leave them alone.
             t.group->interactable = t.group->blocksRaycasts = false;
             return AniMates::CanvasGroupFade(t.group, 1, 0, 1);
         },
         Easings::Linear, 0.99f,
         [](Targets& t) {
             EXPECT_GT(t.group->alpha, 0.0f);
             EXPECT_TRUE(t.group->interactable);
             EXPECT_TRUE(t.group->blocksRaycasts);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Comes before Targets, so the objects of a row are created after the reset. No frame runs
        // in this loop, which leaves the single Step as the one source of progress.
        Engine::Reset();
        Targets targets;
        auto tween = c.make(targets);
        // Set after the factory has built its handlers, so this works only if they read the ease
        // at step time and do not store it at creation.
        tween->SetEase(c.ease);
        Step(tween, c.raw);
        c.check(targets);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(AniMateTest, ValueFactoriesHandTheirValueToTheCallback) {
    std::vector<float> values;
    // The last argument keeps the tween from starting by itself, so the callback receives just the
    // three values stepped below. At 0.7 the ease would give about 20.8, which the clamp turns
    // into 20.
    auto lerp = AniMates::FloatLerp([&](float v) { values.push_back(v); }, 10, 20, 1, 0, false);
    lerp->SetEase(Easings::EaseOutBack);
    for (float raw : {0.0f, 0.7f, 1.0f}) Step(lerp, raw);
    EXPECT_EQ(values, (std::vector<float>{10, 20, 20})) << "clamped: never past the end";

    Vector3 point;
    auto bezier =
        AniMates::BezierQuad([&](Vector3 v) { point = v; }, {0, 0, 0}, {10, 10, 0}, {20, 0, 0}, 1, 0, false);
    // At one half the curve weighs its points 1/4, 1/2 and 1/4: x is 5 + 5 = 10, and y is half of
    // the control point's 10.
    Step(bezier, 0.5f);
    ExpectNear(point, {10, 5, 0}, "bezier midpoint");

    // Without a callback they run their time and change nothing.
    auto silent = AniMates::FloatLerp(nullptr, 0, 1, 0.5f);
    auto silentCurve = AniMates::BezierQuad(nullptr, {}, {}, {}, 0.5f);
    Frames(4);
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_FALSE(silentCurve->IsPlaying());
    EXPECT_TRUE(errors.empty());
}

TEST_F(AniMateTest, SingleAxisFactoriesReimposeTheOtherAxesOfTheCall) {
    Targets t;
    auto tween = AniMates::AniScaleY(t.child, 3, 6, 1, 0, false);
    // Changed after the call on purpose. At 0.5 the tween writes y as 3 + 3 * 0.5 = 4.5 and puts x
    // and z back to 2 and 4, so outside changes to those axes are lost while it runs.
    t.child->SetLocalScale({9, 9, 9});
    Step(tween, 0.5f);
    ExpectNear(t.child->localScale(), {2, 4.5f, 4}, "x and z of the call written back");
    t.child->SetLocalScale({7, 7, 7});
    tween->Start();
    Frames(5);
    ExpectNear(t.child->localScale(), {2, 6, 4}, "a restart still uses the values of the call");
}

TEST_F(AniMateTest, AnchoredDeltaRunsFromTheValueOfTheCall) {
    Targets t;
    auto first = AniMates::AnchoredDeltaY(t.rect, 100, 0.5f);
    std::vector<float> ys;
    // Added after the factory's own handler and run after it, so it sees the position already
    // written for that step.
    first->OnProgressing += [&](float) { ys.push_back(t.rect->anchoredPosition().y); };
    Frames(4);
    ASSERT_FALSE(ys.empty());
    EXPECT_EQ(ys.front(), -50.0f);
    EXPECT_EQ(ys.back(), 50.0f);

    // Emptied before Start so that front() is the first value of the new run and not one left over
    // from the old.
    ys.clear();
    first->Start();
    Frames(4);
    EXPECT_EQ(ys.front(), -50.0f) << "starting the same tween again runs from the call's value";
    EXPECT_EQ(ys.back(), 50.0f);

    // The rectangle now rests at y 50, and this call takes that as its start: 50 + 100 = 150. The
    // first tween has finished by now and adds nothing to ys.
    auto second = AniMates::AnchoredDeltaY(t.rect, 100, 0.5f);
    second->OnProgressing += [&](float) { ys.push_back(t.rect->anchoredPosition().y); };
    ys.clear();
    Frames(4);
    EXPECT_EQ(ys.front(), 50.0f) << "a new call starts from where the last one ended";
    EXPECT_EQ(ys.back(), 150.0f);
}

TEST_F(AniMateTest, KickScalePeaksAtTheRiseShareAndEndsAtTheScaleOfTheCall) {
    Targets t;
    t.child->SetLocalScale({2, 2, 2});
    auto kick = AniMates::AniKickScale(t.child, 1.5f, 0.2f, 0.3f, Easings::Linear, Easings::Linear, 0, false);
    // The duration is the rise plus the fall, 0.2 + 0.3. The rise therefore takes 0.2 / 0.5 = 40 %
    // of the progress.
    EXPECT_FLOAT_EQ(kick->duration, 0.5f);
    // The peak is 2 * 1.5 = 3 at progress 0.4. At 0.2 the rise is half done, 2.5; at 0.7 the fall
    // is half done, (0.7 - 0.4) / 0.6, so 2.5 again.
    const std::pair<float, float> samples[] = {
        {0.0f, 2.0f}, {0.2f, 2.5f}, {0.4f, 3.0f}, {0.7f, 2.5f}, {1.0f, 2.0f}};
    for (auto [raw, scale] : samples) {
        Step(kick, raw);
        EXPECT_NEAR(t.child->localScale().x, scale, 1e-4f) << "at progress " << raw;
    }

    // With phase easings the end points stay: peak at 40 %, back to the call's scale.
    auto eased = AniMates::AniKickScale(t.child, 1.5f, 0.2f, 0.3f, Easings::EaseInCirc, Easings::EaseOutCirc,
                                        0, false);
    // This tween also took its base scale from the child when it was created. That was 2 again,
    // because the last sample above ended at progress 1.
    Step(eased, 0.4f);
    EXPECT_NEAR(t.child->localScale().x, 3.0f, 1e-4f);
    Step(eased, 1.0f);
    EXPECT_NEAR(t.child->localScale().x, 2.0f, 1e-4f);

    // A kick of no length lands on the initial scale instead of dividing by zero.
    auto empty = AniMates::AniKickScale(t.child, 1.5f, 0, 0, Easings::Linear, Easings::Linear, 0, false);
    Step(empty, 1.0f);
    ExpectNear(t.child->localScale(), {2, 2, 2}, "no-length kick");
}

TEST_F(AniMateTest, FollowTracksTheMovingTargetWithoutPassingIt) {
    Targets t;
    auto target = GameObject::Create("Target")->transform();
    target->SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
    auto follow = AniMates::AniFollow(t.child, target, 1, 0, false, true, {0, 1, 0});
    // Moved after the tween was built. With the offset (0, 1, 0) the followed point is now (20, 1,
    // 0), and a position stored at the call would give (10, 1, 0).
    target->SetPosition({20, 0, 0});
    // Must be read before the step, which moves the child itself.
    const Vector3 start = t.child->position();
    Step(follow, 0.5f);
    ExpectNear(t.child->position(), AniMates::Lerp(start, Vector3(20, 1, 0), 0.5f), "reads the target now");
    follow->SetEase(Easings::EaseOutBack);
    Step(follow, 0.7f);
    ExpectNear(t.child->position(), {20, 1, 0}, "clamped at the followed point");
    EXPECT_NEAR(t.child->eulerAngles().y, 90.0f, 1e-2f);
}

TEST_F(AniMateTest, GetterVariantsReadTheirEndsAtTheFirstStepAfterEachStart) {
    Targets t;
    Color32 from(0, 0, 0, 255), to(200, 0, 0, 255);
    // The getters capture from and to by reference, so the test can change the ends between runs.
    // Whatever they refer to has to outlive the tween's last run.
    auto tween = AniMates::AniColor(
        t.graphic, [&] { return from; }, [&] { return to; }, 0.5f, 0, false);
    to = Color32(0, 200, 0, 255);  // changed before the first step: used
    tween->Start();
    Frames(4);
    EXPECT_EQ(t.graphic->color, Color(0, 200 / 255.0f, 0, 1));

    to = Color32(0, 0, 100, 255);  // a control changed state before restarting its tween
    tween->Start();
    Frames(4);
    EXPECT_EQ(t.graphic->color, Color(0, 0, 100 / 255.0f, 1));

    float end = 30;
    auto slide = AniMates::AnchoredMoveX(
        t.rect, [] { return 0.0f; }, [&] { return end; }, 0.5f, 0, false);
    end = 60;
    slide->Start();
    // Cleared after Start, so the list holds just what the four frames log. Their progress is 0,
    // 0, 0.5 and 1, unchanged by the ease.
    logs.clear();
    Frames(4);
    EXPECT_EQ(t.rect->anchoredPosition(), Vector2(60, -50));
    EXPECT_EQ(logs, (std::vector<std::string>{"0", "0", "0.5", "1"})) << "the eased progress of every step";
}

TEST_F(AniMateTest, OffsetMinXLogsItsEndsAndTheOffsetPair) {
    Targets t;
    auto tween = AniMates::AniMateOffsetMinX(t.rect, -100, 0, 1, 0, false);
    Step(tween, 0.5f);
    // The left offset runs from -100 to 0 and is -50 halfway. The y of -100 is the rectangle's
    // own: anchored y -50 less half of its height of 100.
    EXPECT_EQ(t.rect->offsetMin(), Vector2(-50, -100));
    EXPECT_EQ(logs, std::vector<std::string>{"-100 0 (-50.00, -100.00)"});
}

TEST_F(AniMateTest, ATargetDestroyedMidTweenEndsTheWritesQuietly) {
    Targets t;
    auto move = AniMates::Move(t.child, {0, 0, 0}, {1, 1, 1}, 1);
    auto color = AniMates::AniColor(t.graphic, Color32(), Color32(255, 255, 255, 255), 1);
    Frames(2);
    // Both tweens are under way when their targets vanish. The second call removes the object that
    // carries the image, while the Refs in Targets still exist.
    Object::DestroyImmediate(t.child->gameObject());
    Object::DestroyImmediate(t.rect->gameObject());
    Frames(5);
    EXPECT_FALSE(move->IsPlaying()) << "the tween itself runs to its end";
    EXPECT_FALSE(color->IsPlaying());
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(AniMateTest, PreparingAnExistingTweenDropsItsOldRunAndHandlers) {
    auto tween = AniMate::Create();
    tween->duration = 1;
    int oldHandler = 0, completions = 0;
    tween->OnProgressing += [&](float) { ++oldHandler; };
    tween->OnComplete += [&] { ++completions; };
    tween->Start();
    Frames(2);
    std::vector<float> eased;
    // GetPreparedAnimate takes no ease, so it is set on the tween itself and has to survive the
    // preparation. The 0.125 expected below, 0.5 cubed, shows that it does.
    tween->ease = Easings::EaseInCubic;
    auto same = AniMates::GetPreparedAnimate(
        tween, 0.5f, 0, [&](float p) { eased.push_back(p); }, true);
    EXPECT_EQ(same, tween);
    // The count is taken after the preparation and compared after four more frames, so a handler
    // left over from the old run would raise it. The completion handler must stay silent too,
    // although the new run reaches its end.
    const int before = oldHandler;
    Frames(4);
    EXPECT_EQ(oldHandler, before);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(eased, (std::vector<float>{0, 0, 0.125f, 1}));
    EXPECT_EQ(tween->duration, 0.5f);
}

}  // namespace
}  // namespace Orvex
