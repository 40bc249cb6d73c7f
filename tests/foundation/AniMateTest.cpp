/*
 * Pins down, frame by frame, when a single tween raises its callbacks. Start hands the tween to a
 * shared host; once the delay has run out, a start step raises OnStart, and later frames raise
 * OnUpdate, report progress and advance it. Several tests record these calls as one line of text
 * and compare it with an expected trace. Others cover restarting, disposal, ownership and the loss
 * of the host.
 */
#include "foundation/AniMate.h"

#include <functional>

#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "foundation/AniMateController.h"
#include "tests/foundation/AniMateFixture.h"

namespace Orvex {
namespace {

using Loop = AniMate::LoopType;

// One row of the trace table. The expected text has one part for Start and one per frame, so it
// needs frames + 1 parts; a dash marks a part without callbacks.
struct TraceCase {
    const char* why;
    Loop loop;
    float duration;
    float delay;
    int frames;
    const char* expected;  // inside Start | frame 1 | frame 2 ...
    // Runs before frame n (1-based) is ticked.
    std::function<void(AniMate&, int n)> beforeFrame = {};
    // Adds handlers after the recorder's.
    std::function<void(AniMate&)> setup = {};
};

// A running frame reports the progress reached so far and then advances it. For a 1 s tween the
// first such frame reports 0 and stores 0.25, which is why 0 appears twice. An advance that
// reaches the end is reported in the same frame, giving p0.75 p1. Loops and ping-pongs report
// their first 0 inside Start instead of in the start step.
TEST_F(AniMateTest, CallbackTracesAtAFixedFrameTime) {
    const TraceCase cases[] = {
        {"one-shot: nothing during the delay, 0 twice, 1 once, then complete", Loop::None, 1.0f, 0.5f, 7,
         "- | - | start p0 | u p0 | u p0.25 | u p0.5 | u p0.75 p1 complete | -"},
        {"loop: 0 inside Start, 1 once per pass, each pass from 0, never complete", Loop::Loop, 0.5f, 0.25f,
         5, "p0 | start | u p0 | u p0.5 p1 | u p0 | u p0.5 p1"},
        {"ping-pong: 0 inside Start, turns at 1 and at 0", Loop::PingPong, 0.5f, 0.0f, 6,
         "p0 | start | u p0 | u p0.5 p1 | u p1 | u p0.5 p0 | u p0"},
        {"stop during the delay: neither start nor complete", Loop::None, 1.0f, 0.5f, 4, "- | - | - | - | -",
         [](AniMate& t, int n) {
             if (n == 2) t.Stop();
         }},
        {"pause while running: updates go on, progress frozen, resume continues", Loop::None, 1.0f, 0.0f, 7,
         "- | start p0 | u p0 | u | u | u p0.25 | u p0.5 | u p0.75 p1 complete",
         [](AniMate& t, int n) {
             // Progress already stands at 0.25 here. The two paused frames raise OnUpdate alone,
             // and the frame after Resume reports that same 0.25.
             if (n == 3) t.Pause();
             if (n == 5) t.Resume();
         }},
        {"pause during the delay: start still fires, then frozen at the start value", Loop::None, 1.0f, 0.5f,
         4, "- | - | start p0 | u | u",
         [](AniMate& t, int n) {
             // Pausing holds the progress but not the delay, which still runs out in frame 2.
             if (n == 1) t.Pause();
         }},
        {"time scale 0 holds the delay", Loop::None, 1.0f, 0.25f, 5, "- | - | - | - | start p0 | u p0",
         [](AniMate&, int n) {
             // The delay counts scaled time: three frames at scale 0 add nothing, and frame 4
             // supplies the whole 0.25 s.
             if (n == 1) Time::SetTimeScale(0.0f);
             if (n == 4) Time::SetTimeScale(1.0f);
         }},
        {"time scale 0 freezes a running tween", Loop::None, 1.0f, 0.0f, 5,
         "- | start p0 | u p0 | u p0.25 | u p0.25 | u p0.25",
         [](AniMate&, int n) {
             // Unlike Pause, a zero time scale keeps reporting progress. Frame 5 still shows 0.25
             // because the value is reported before it advances.
             if (n == 3) Time::SetTimeScale(0.0f);
             if (n == 5) Time::SetTimeScale(1.0f);
         }},
        {"duration 0: a one-shot completes on the frame after its start step", Loop::None, 0.0f, 0.0f, 3,
         "- | start p0 | u p0 p1 complete | -"},
        {"duration 0: a ping-pong turns on every frame", Loop::PingPong, 0.0f, 0.0f, 4,
         "p0 | start | u p0 p1 | u p1 p0 | u p0 p1"},
        {"a one-shot stopped from outside never completes", Loop::None, 1.0f, 0.0f, 4,
         "- | start p0 | u p0 | - | -",
         [](AniMate& t, int n) {
             if (n == 3) t.Stop();
         }},
        {"a ping-pong stopped from outside never completes", Loop::PingPong, 0.5f, 0.0f, 5,
         "p0 | start | u p0 | u p0.5 p1 | - | -",
         [](AniMate& t, int n) {
             if (n == 4) t.Stop();
         }},
        {"a ping-pong stopped by its own callback at the bottom completes",
         Loop::PingPong,
         0.5f,
         0.0f,
         6,
         "p0 | start | u p0 | u p0.5 p1 | u p1 | u p0.5 p0 complete | -",
         {},
         [](AniMate& t) {
             // Progress 0 is also reported at the beginning, so the handler takes it for the
             // bottom only after it has seen 1. The flag is shared because it must outlive this
             // setup function.
             auto top = std::make_shared<bool>(false);
             t.OnProgressing += [&t, top](float p) {
                 if (p == 1.0f) *top = true;
                 if (p == 0.0f && *top) t.Stop();
             };
         }},
        {"a ping-pong stopped by its own start callback completes at once",
         Loop::PingPong,
         0.5f,
         0.0f,
         3,
         "p0 | start complete | - | -",
         {},
         [](AniMate& t) { t.OnStart += [&t] { t.Stop(); }; }},
        {"a loop stopped by its own callback at the end of a pass ends quietly",
         Loop::Loop,
         0.5f,
         0.0f,
         5,
         "p0 | start | u p0 | u p0.5 p1 | - | -",
         {},
         [](AniMate& t) {
             // Reaching 1 ends a pass, not the loop, so a stop at this moment raises no
             // completion.
             t.OnProgressing += [&t](float p) {
                 if (p == 1.0f) t.Stop();
             };
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Loops from an earlier row never end by themselves and would go on writing to the trace.
        Engine::Reset();
        trace.clear();
        auto tween = AniMate::Create();
        tween->duration = c.duration;
        tween->delay = c.delay;
        tween->loopType = c.loop;
        // The recorder is added before setup's handlers, so a value is written down before one of
        // them stops the tween.
        Record(tween);
        if (c.setup) c.setup(*tween);
        tween->Start();
        std::string line = Take();
        for (int n = 1; n <= c.frames; ++n) {
            if (c.beforeFrame) c.beforeFrame(*tween, n);
            Frames();
            line += " | " + Take();
        }
        EXPECT_EQ(line, c.expected);
        EXPECT_TRUE(errors.empty());
        Time::SetTimeScale(1.0f);
    }
}

// The tween is stopped and back at 0 before OnComplete is raised; since Start leaves a playing
// tween alone, a handler could not restart it otherwise. Each 0.5 s run takes three frames, so
// three runs use 9 of the 12.
TEST_F(AniMateTest, CompletionSeesTheTweenStoppedAndMayStartItAgain) {
    auto tween = AniMate::Create();
    tween->duration = 0.5f;
    int completions = 0;
    tween->OnComplete += [&] {
        EXPECT_FALSE(tween->IsPlaying());
        EXPECT_EQ(tween->rawProgress, 0.0f);
        if (++completions < 3) tween->Start();
    };
    tween->Start();
    Frames(12);
    EXPECT_EQ(completions, 3);
    EXPECT_FALSE(tween->IsPlaying());
}

TEST_F(AniMateTest, StartWithoutRestartLeavesAPlayingTweenAlone) {
    auto tween = AniMate::Create();
    tween->duration = 1.0f;
    tween->SetDebugID("card");
    tween->Start();
    Frames(3);  // start step, then two advances: 0.5
    ASSERT_EQ(tween->rawProgress, 0.5f);

    tween->Start();
    EXPECT_EQ(tween->rawProgress, 0.5f);
    EXPECT_TRUE(logs.empty());

    Record(tween);
    tween->SetDelay(0.25f);
    // Passing true stops the tween first, which logs the line and resets the progress, and then
    // starts it with the new delay.
    tween->Start(true);
    EXPECT_EQ(logs, std::vector<std::string>{"Stopping card"});
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_EQ(tween->rawProgress, 0.0f);
    EXPECT_EQ(RunFrames(2), "- | start p0 | u p0") << "a restart waits for the delay again";
}

TEST_F(AniMateTest, StopLogsItsIdOnEveryCallAndKeepsThePauseFlag) {
    auto tween = AniMate::Create()->SetDebugID("fade");
    tween->duration = 1.0f;
    // Stop logs even for a tween that was never started. It leaves the pause flag set, and the
    // next Start clears it.
    tween->Stop();
    tween->Start();
    tween->Pause();
    tween->Stop();
    EXPECT_EQ(logs, (std::vector<std::string>{"Stopping fade", "Stopping fade"}));
    EXPECT_TRUE(tween->IsPaused());
    tween->Start();
    EXPECT_FALSE(tween->IsPaused());
}

TEST_F(AniMateTest, DisposeStopsWithoutCompletionAndClearsTheCallbacks) {
    auto tween = AniMate::Create();
    tween->duration = 1.0f;
    tween->ease = Utils::Easings::EaseInCubic;
    Record(tween);
    // Doubled handlers check that Dispose empties the whole list. The last trace, recorded once,
    // would show repeated entries if an old handler had survived.
    Record(tween);  // two handlers on every callback
    tween->Start();
    Frames(2);
    tween->Dispose();
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_EQ(tween->OnProgressing.Count() + tween->OnUpdate.Count() + tween->OnStart.Count() +
                  tween->OnComplete.Count(),
              0u);
    EXPECT_EQ(tween->duration, 1.0f) << "settings stay for the next preparation";
    EXPECT_EQ(tween->ease, Utils::Easings::EaseInCubic);
    Take();
    EXPECT_EQ(RunFrames(5), "- | - | - | - | - | -");

    Record(tween);
    tween->Start();
    EXPECT_EQ(RunFrames(2), "- | start p0 | u p0");
}

TEST_F(AniMateTest, DisposeInsideItsOwnCallbackClearsEveryHandler) {
    auto tween = AniMate::Create();
    tween->duration = 0.25f;
    int laterHandler = 0;
    // The handler list is emptied while it is being raised, so the second handler must not run
    // although it was there when the raise began.
    tween->OnComplete += [&] { tween->Dispose(); };
    tween->OnComplete += [&] { ++laterHandler; };
    tween->OnProgressing += [](float) {};
    tween->OnProgressing += [](float) {};
    tween->Start();
    Frames(3);
    EXPECT_EQ(laterHandler, 0) << "a handler removed during the raise is skipped";
    EXPECT_EQ(tween->OnComplete.Count() + tween->OnProgressing.Count(), 0u);
}

TEST_F(AniMateTest, SetOnStartReplacesEveryEarlierHandler) {
    auto tween = AniMate::Create();
    int first = 0, second = 0;
    tween->OnStart += [&] { ++first; };
    tween->OnStart += [&] { ++first; };
    tween->SetOnStart([&] { ++second; });
    tween->Start();
    Frames();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AniMateTest, EasedProgressShapesTheRawProgress) {
    // Progress is set by hand, without running the tween. The cubic gives 0.5 * 0.5 * 0.5 = 0.125,
    // while an unclamped 1.5 would give 3.375.
    auto tween = AniMate::Create()->SetEase(Utils::Easings::EaseInCubic);
    tween->rawProgress = 0.5f;
    EXPECT_EQ(tween->EasedProgress(), 0.125f);
    tween->rawProgress = 1.5f;
    EXPECT_EQ(tween->EasedProgress(), 1.0f) << "the easing input is clamped";
}

// The host keeps a running tween alive after the last outside pointer is gone. It must let go
// after completion, or finished tweens would pile up.
TEST_F(AniMateTest, ATweenWhoseOwnerLetsGoStillFinishes) {
    int completions = 0;
    {
        auto tween = AniMate::Create();
        tween->duration = 0.5f;
        tween->OnComplete += [&] { ++completions; };
        tween->Start();
    }
    Frames(4);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(AniMateController::Instance()->DriverCount(), 0u) << "finished drivers are dropped";
}

TEST_F(AniMateTest, HostGoingAwayMarksItsTweensStoppedSoTheyCanRunAgain) {
    SceneManager::SetSceneSource([](const std::string& name, Scene) { return name == "Next"; });
    auto tween = AniMate::Create();
    tween->duration = 1.0f;
    // A ping-pong never ends by itself, so only the loss of the host can explain why it stops
    // playing.
    tween->loopType = Loop::PingPong;
    Record(tween);
    tween->Start();
    Frames(3);
    ASSERT_TRUE(tween->IsPlaying());
    // Taken before the load, because a later call to Instance gives a new host.
    const Ref<AniMateController> oldHost = AniMateController::Instance();

    SceneManager::LoadScene("Next");
    Frames();
    EXPECT_FALSE(oldHost) << "the host belongs to the unloaded scene";
    EXPECT_FALSE(tween->IsPlaying());
    EXPECT_EQ(tween->rawProgress, 0.0f);
    Take();
    EXPECT_EQ(RunFrames(2), "- | - | -") << "no callback, completion included, after the host went";

    // If the tween still counted as playing, Start would ignore it and nothing would ever step it
    // again.
    tween->Start();
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_TRUE(AniMateController::Instance());
    EXPECT_EQ(RunFrames(2), "p0 | start | u p0");
}

TEST_F(AniMateTest, ATweenStartedInsideACallbackWaitsForTheNextFrame) {
    auto first = AniMate::Create();
    auto second = AniMate::Create();
    first->duration = 0.25f;
    second->duration = 1.0f;
    // This starts the second tween in the middle of the host's step. The leading dash in the trace
    // shows that it was not stepped in that frame.
    first->OnComplete += [&] { second->Start(); };
    Record(second);
    first->Start();
    Frames(2);  // first: start step, then the advance that completes it and starts the second
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(RunFrames(2), "- | start p0 | u p0");
}

// Starts its tween from its own frame step, which runs before the host's in the same frame.
class EarlyStarter : public Behaviour {
public:
    std::shared_ptr<AniMate> tween;
    int startFrame = -1;
    // The recorded frame number doubles as the flag that lets the tween start only once.
    void Update() override {
        if (startFrame >= 0 || !tween) return;
        startFrame = Time::frameCount();
        tween->Start();
    }
};

TEST_F(AniMateTest, ADelayNeverEndsInTheFrameOfTheStart) {
    const auto starter = GameObject::Create("Starter")->AddComponent<EarlyStarter>();
    AniMateController::Instance();  // created after the starter, so stepped after it
    Frames();
    // Set between frames, so the next Update starts the tween while the host has yet to step.
    // OnStart must still wait one frame, even with no delay.
    starter->tween = AniMate::Create();
    starter->tween->duration = 1.0f;
    int startedFrame = -1;
    starter->tween->OnStart += [&] { startedFrame = Time::frameCount(); };
    Frames(3);
    ASSERT_GE(starter->startFrame, 0);
    EXPECT_EQ(startedFrame, starter->startFrame + 1);
}

// The host has to share ownership of a running tween, which a stack object cannot offer, so Start
// refuses with one error.
TEST_F(AniMateTest, RunsOnlyWhenOwnedByASharedPointer) {
    AniMate onTheStack;
    onTheStack.duration = 1.0f;
    onTheStack.Start();
    EXPECT_FALSE(onTheStack.IsPlaying());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(AniMateTest, AddingTweensForwardsRawProgressToTheSecondsHandlers) {
    auto a = AniMate::Create();
    auto b = AniMate::Create();
    a->duration = 0.5f;
    std::vector<float> seenByB;
    int actionCalls = 0;
    (a + b) + [&] { ++actionCalls; };
    // Handlers added to b after the join still receive a's progress.
    b->OnProgressing += [&](float p) { seenByB.push_back(p); };
    a->Start();
    Frames(4);
    // These are a's reports: 0 in the start step, then 0, 0.5 and 1. The fourth frame adds
    // nothing, because a completed in the third.
    EXPECT_EQ(seenByB, (std::vector<float>{0.0f, 0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(actionCalls, 4);
    EXPECT_FALSE(b->IsPlaying()) << "joining does not start the second tween";
}

}  // namespace
}  // namespace Orvex
