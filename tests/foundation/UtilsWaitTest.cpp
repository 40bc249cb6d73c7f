/*
 * Checks when coroutine waits end and when their actions run. A runner component starts the
 * coroutine under test from its first Update and stores marks relative to that frame, and the
 * fixture moves the engine on in quarter-second ticks so the marks can be compared exactly. A test
 * assigns the runner's make function first, then ticks, then reads the action and end marks. The
 * runner starts only once, so a test that loops over several cases builds a fresh engine and
 * runner for each. The last test needs no runner: it compares pooled wait objects by address.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "foundation/Utils.h"

namespace {

using Orvex::Utils;

// Starts `make()` from its first frame step and records, relative to that frame, when the action
// ran and when the routine ended (frame offset and game seconds).
class WaitRunner : public Behaviour {
public:
    struct Mark {
        int frame;
        double seconds;
        bool operator==(const Mark&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Mark& m) {
            return out << "frame +" << m.frame << " at " << m.seconds << " s";
        }
    };
    // Must be set before the first tick: the first Update starts Wrap(), which calls this, and
    // later Updates return early. An empty function here would throw when called.
    std::function<Coroutine()> make;
    std::vector<Mark> actions;
    std::vector<Mark> ended;

    // Marks are offsets from the first Update, so ticks run before the runner started do not shift
    // them. At 0.25 s a frame, {4, 1} means four frames and one second after the start.
    void Note(std::vector<Mark>& into) const {
        into.push_back({Time::frameCount() - startFrame, Time::timeAsDouble() - startTime});
    }
    void Update() override {
        if (started) return;
        started = true;
        startFrame = Time::frameCount();
        startTime = Time::timeAsDouble();
        StartCoroutine(Wrap());
    }

private:
    // The line after co_await is reached only once the made routine has ended, so a routine that
    // is still waiting or was halted leaves `ended` empty. Tests use that to tell the two apart.
    Coroutine Wrap() {
        co_await make();
        Note(ended);
    }
    bool started = false;
    int startFrame = 0;
    double startTime = 0.0;
};

class WaitAndDoTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Reset();
        runner = GameObject::Create("Runner")->AddComponent<WaitRunner>();
    }
    void TearDown() override { Engine::Reset(); }
    // Frames of a quarter second: every wait below lands exactly on a frame.
    static void Run(int frames) {
        // 0.25 has an exact binary form, so sums of it carry no rounding error and the seconds in
        // a Mark can be compared with ==.
        for (int i = 0; i < frames; ++i) Engine::Tick(0.25f);
    }
    // The Ref is captured by value, so the action keeps writing to the runner it was made for even
    // after SetUp() puts another one in the fixture.
    Utils::PlainAction Record() {
        return [r = runner] { r->Note(r->actions); };
    }
    Ref<WaitRunner> runner;
};

using Mark = WaitRunner::Mark;

TEST_F(WaitAndDoTest, DelayedAndRepeatingTimelines) {
    struct Case {
        const char* why;
        bool waitEndOfFrame;
        float waitSeconds;
        bool repeating;
        float repeatUntilSeconds;
        bool waitAfterAction;
        std::vector<Mark> actions;
        Mark ended;
    };
    // With 0.25 s frames a 2 s wait spans 8 frames, hence {8, 2}. In the last row each pass waits
    // only to the end of the frame but counts as 1 s, so a limit of 2 is used up after two passes,
    // at frames 0 and 1.
    const Case cases[] = {
        {"every default: once, at the end of the current frame", true, 0, false, 0, false, {{0, 0}}, {0, 0}},
        {"no end-of-frame wait and -1 s: at the next frame",
         false,
         -1,
         false,
         0,
         false,
         {{1, 0.25}},
         {1, 0.25}},
        {"a 0 s wait never finishes in the same frame", false, 0, false, 0, false, {{1, 0.25}}, {1, 0.25}},
        {"wait, then act", false, 2, false, 0, false, {{8, 2}}, {8, 2}},
        {"act, then wait", false, 2, false, 0, true, {{0, 0}}, {8, 2}},
        {"repeating every second until 3: at 1, 2, 3, ending at the check after",
         false,
         1,
         true,
         3,
         false,
         {{4, 1}, {8, 2}, {12, 3}},
         {12, 3}},
        {"repeating with the action first: at 0, 1, 2, ending after the wait to 3",
         false,
         1,
         true,
         3,
         true,
         {{0, 0}, {4, 1}, {8, 2}},
         {12, 3}},
        {"end-of-frame waits still count nominal seconds for the repeat",
         true,
         1,
         true,
         2,
         false,
         {{0, 0}, {1, 0.25}},
         {1, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The test framework has already called this once. Each row needs it again, because a
        // runner that has started ignores a new `make` and keeps its old marks.
        SetUp();
        runner->make = [&, this] {
            return Utils::WaitAndDo(Record(), c.waitEndOfFrame, c.waitSeconds, c.repeating,
                                    c.repeatUntilSeconds, c.waitAfterAction);
        };
        // Twenty ticks reach frame offset 19, or 4.75 s. The latest expected end is at 3 s, so a
        // surplus action or a late end would still be recorded.
        Run(20);
        EXPECT_EQ(runner->actions, c.actions);
        ASSERT_EQ(runner->ended.size(), 1u);
        EXPECT_EQ(runner->ended[0], c.ended);
    }
}

TEST_F(WaitAndDoTest, StopInsideTheActionEndsTheRepeat) {
    for (const bool waitAfterAction : {false, true}) {
        SCOPED_TRACE(waitAfterAction ? "action before each wait: one more wait follows the stop"
                                     : "wait before each action: ends without another wait");
        SetUp();
        runner->make = [&, this] {
            return Utils::WaitAndDo(
                [r = runner](const Utils::StopAction& stop) {
                    r->Note(r->actions);
                    // The mark is added before the size is read, so the stop comes during the
                    // second action, not after it.
                    if (r->actions.size() == 2) stop();
                },
                false, 1, true, 0, waitAfterAction);
        };
        Run(20);
        ASSERT_EQ(runner->actions.size(), 2u)
            << "repeatUntilSeconds 0 runs until stopped, and the stop holds";
        ASSERT_EQ(runner->ended.size(), 1u);
        // Both orders end at 2 s. Waiting first acts at 1 and 2 s and stops there; acting first
        // acts at 0 and 1 s, then sits out the wait already due.
        EXPECT_EQ(runner->ended[0].seconds, 2.0);
        EXPECT_EQ(runner->actions.back().seconds, waitAfterAction ? 1.0 : 2.0);
    }
}

TEST_F(WaitAndDoTest, AStopActionKeptPastTheRoutineIsHarmless) {
    Utils::StopAction kept;
    runner->make = [&] {
        return Utils::WaitAndDo([&](const Utils::StopAction& stop) { kept = stop; }, false, 1, true, 2,
                                false);
    };
    // Offset 9 is past the end at 2 s, which is frame 8, so the routine has finished before the
    // kept action is called.
    Run(10);
    ASSERT_EQ(runner->ended.size(), 1u);
    ASSERT_TRUE(kept);
    kept();  // the routine's frame is gone; the flag is not
}

TEST_F(WaitAndDoTest, MissingActionKeepsTheTiming) {
    runner->make = [] { return Utils::WaitAndDo(Utils::PlainAction{}, false, 1, true, 3, false); };
    Run(20);
    ASSERT_EQ(runner->ended.size(), 1u);
    EXPECT_EQ(runner->ended[0], (Mark{12, 3}));
}

TEST_F(WaitAndDoTest, WaitsFollowGameTimeAndStopWithTheirComponent) {
    runner->make = [this] { return Utils::WaitAndDo(Record(), false, 1, true, 0, false); };
    // One tick at normal speed starts the routine, so the scale change below hits a wait already
    // in progress.
    Run(1);
    Time::SetTimeScale(0.0f);
    Run(10);
    EXPECT_TRUE(runner->actions.empty()) << "game time stands still at scale 0";
    Time::SetTimeScale(1.0f);
    // Four frames supply the full second, which shows that the ten frames at scale 0 added nothing
    // to the wait.
    Run(4);
    EXPECT_EQ(runner->actions.size(), 1u);
    runner->SetEnabled(false);
    Run(10);
    EXPECT_EQ(runner->actions.size(), 1u) << "a disabled component's routine runs no further steps";
    EXPECT_TRUE(runner->ended.empty());
}

TEST(WaitPools, OneSharedWaitObjectPerDuration) {
    // This reference is used again after other durations have been requested, so the pool must not
    // move its entries when it grows.
    const Orvex::WaitRef& half = Utils::GetWaitFromPool(0.5f);
    EXPECT_EQ(half.get(), Utils::GetWaitFromPool(0.5f).get());
    EXPECT_NE(half.get(), Utils::GetWaitFromPool(0.25f).get());
    EXPECT_EQ(half->kind(), Orvex::WaitObject::Kind::Seconds);
    EXPECT_EQ(half->seconds(), 0.5f);
    // The two zeros compare equal but differ in their sign bit; a pool keyed by the raw bits would
    // hand out two objects here.
    EXPECT_EQ(Utils::GetWaitFromPool(0.0f).get(), Utils::GetWaitFromPool(-0.0f).get());

    EXPECT_EQ(Utils::GetWaitType().get(), Utils::waitFrameEnd().get()) << "end of frame by default";
    // The end-of-frame flag wins over the duration, so the 5 s are ignored.
    EXPECT_EQ(Utils::GetWaitType(true, 5.0f).get(), Utils::waitFrameEnd().get());
    EXPECT_EQ(Utils::GetWaitType(false, -1.0f), nullptr) << "below 0: no wait object (next frame)";
    EXPECT_EQ(Utils::GetWaitType(false, 0.5f).get(), half.get());
    EXPECT_EQ(Utils::waitFixedUpdate()->kind(), Orvex::WaitObject::Kind::FixedUpdate);
}

}  // namespace
