/*
 * Checks when coroutines start, resume and end under the scheduler. A test starts a routine on a
 * behaviour, advances the engine with Frame, and compares the frame numbers that Mark stored with
 * the expected ones. The first segment runs inside StartCoroutine; later segments run in the frame
 * phase their wait belongs to. The later tests cover the ways a routine is stopped, including
 * routines that belong to one object and are run by another, and check that nothing remains active
 * in the scheduler.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Time.h"
#include "engine/scene/internal/CoroutineScheduler.h"
#include "tests/support/EngineTestSupport.h"

namespace {
// Runs one routine and counts the frame (Time::frameCount) in which each of its steps ran.
class Runner : public Behaviour {
public:
    std::vector<int> resumedAt;
    std::vector<std::string> log;
    void Mark() { resumedAt.push_back(Time::frameCount()); }
};

class Routines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        runner = GameObject::Create("R")->AddComponent<Runner>();
    }
    Ref<Runner> runner;
};

// Sets a flag when destroyed, to see that a stopped routine's locals are released.
struct Sentinel {
    explicit Sentinel(bool& flag) : flag(flag) {}
    ~Sentinel() { flag = true; }
    // Written when the routine's frame is destroyed, so the flag has to outlive the routine.
    bool& flag;
};
}  // namespace

TEST_F(Routines, FirstSegmentRunsInsideStartCoroutineAndNextFrameResumesAFrameLater) {
    // Takes the runner as a parameter instead of capturing it. Parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, which for the lambdas called on
    // the spot in this file is gone before the routine resumes.
    auto body = [](Runner* r) -> Coroutine {
        r->Mark();
        co_await NextFrame{};
        r->Mark();
        // Yielding nullptr waits one frame, just like NextFrame.
        co_yield nullptr;
        r->Mark();
    };
    Frame();  // frame 1
    const CoroutineHandle handle = runner->StartCoroutine(body(runner.Get()));
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{1}));
    EXPECT_TRUE(handle);
    Frame();
    Frame();
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(handle) << "the handle reads empty once the routine ended";
}

TEST_F(Routines, WaitForSecondsResumesOnTheFirstFrameAtOrAfterTheTimeAndNeverTheSameFrame) {
    struct Case {
        float seconds;
        float scale;
        std::vector<int> expected;  // frames of the two marks, frames of 0.25 s
        const char* why;
    };
    // With frames of 0.25 s, a wait of 0.6 s is still short at 0.5 s and passes at 0.75 s, in
    // frame 3. At scale 2 one frame adds 0.5 s, so 0.25 s passes in frame 1. At scale 0 the time
    // stands still and the second mark is missing.
    const Case cases[] = {
        {0.5f, 1.0f, {0, 2}, "two frames of 0.25 s"},
        {0.6f, 1.0f, {0, 3}, "first frame past the time"},
        {0.0f, 1.0f, {0, 1}, "zero seconds is the next frame"},
        {0.25f, 2.0f, {0, 1}, "scaled time runs faster"},
        {0.25f, 0.0f, {0}, "frozen at scale 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Sets the frame count back to 0, which is why the first mark of each case is 0.
        Engine::Reset();
        auto r = GameObject::Create("R")->AddComponent<Runner>();
        Time::SetTimeScale(c.scale);
        const float seconds = c.seconds;
        r->StartCoroutine([](Runner* self, float s) -> Coroutine {
            self->Mark();
            co_await WaitForSeconds(s);
            self->Mark();
        }(r.Get(), seconds));
        for (int i = 0; i < 5; ++i) Frame(0.25f);
        EXPECT_EQ(r->resumedAt, c.expected);
    }
}

// Real time here is the sum of the frame times handed to the engine, not a wall clock, so two
// frames of 0.25 s reach 0.5 s exactly in frame 2.
TEST_F(Routines, RealtimeWaitIgnoresTheTimeScale) {
    Time::SetTimeScale(0.0f);
    runner->StartCoroutine([](Runner* r) -> Coroutine {
        co_await WaitForSecondsRealtime(0.5f);
        r->Mark();
    }(runner.Get()));
    Frame(0.25f);
    Frame(0.25f);
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{2}));
}

TEST_F(Routines, OnePooledWaitIsSharedByManyRoutines) {
    // The wait holds just the duration; the due time belongs to each await. The runner waits from
    // 0 s and resumes at 0.5 s and 1.0 s, in frames 2 and 4. The other routine starts one frame
    // later at 0.25 s and resumes at 0.75 s and 1.25 s, in frames 3 and 5.
    const auto pooled = std::make_shared<const WaitForSeconds>(0.5f);
    auto other = GameObject::Create("O")->AddComponent<Runner>();
    // The shared pointer is a by-value parameter, so the routine itself keeps the wait alive while
    // suspended on it.
    auto body = [](Runner* r, std::shared_ptr<const WaitForSeconds> wait) -> Coroutine {
        co_await *wait;
        r->Mark();
        co_await *wait;
        r->Mark();
    };
    runner->StartCoroutine(body(runner.Get(), pooled));
    Frame(0.25f);
    other->StartCoroutine(body(other.Get(), pooled));
    for (int i = 0; i < 5; ++i) Frame(0.25f);
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{2, 4}));
    EXPECT_EQ(other->resumedAt, (std::vector<int>{3, 5}));
}

TEST_F(Routines, EndOfFrameAndFixedStepWaitsResumeInTheirPhases) {
    Frame();  // frame 1
    runner->StartCoroutine([](Runner* r) -> Coroutine {
        co_await WaitForEndOfFrame{};
        r->log.push_back("end " + std::to_string(Time::frameCount()));
        // This wait begins at the end of frame 2, when that frame's fixed phase is over. Frame 3
        // adds its 0.01 s to the 0.01 s kept from frame 2, which makes up the step that resumes
        // it.
        co_await WaitForFixedUpdate{};
        r->log.push_back(std::string("fixed ") + (Time::inFixedTimeStep() ? "in step " : "") +
                         std::to_string(Time::frameCount()));
    }(runner.Get()));
    Frame(0.01f);  // frame 2: end of frame; no fixed step (0.01 s)
    Frame(0.01f);  // frame 3: one fixed step
    EXPECT_EQ(runner->log, (std::vector<std::string>{"end 2", "fixed in step 3"}));
}

TEST_F(Routines, WaitUntilAndWhileTestOncePerFrameAndPassAtOnceWhenAlreadyTrue) {
    int counter = 0;
    int tests = 0;
    runner->StartCoroutine([](Runner* r, int& n, int& t) -> Coroutine {
        // The comma operator counts the test and then returns the comparison. Tests run at the
        // wait itself with 0, in frame 1 with 1 and in frame 2 with 2, where it passes: 3 in
        // total.
        co_await WaitUntil([&] { return ++t, n >= 2; });
        r->Mark();
        co_await WaitWhile([&] { return n < 4; });
        r->Mark();
        // Already true, so the routine does not suspend and the third mark falls in frame 4
        // together with the second.
        co_await WaitUntil([] { return true; });
        r->Mark();
    }(runner.Get(), counter, tests));
    EXPECT_EQ(tests, 1) << "tested once at the wait";
    for (int i = 1; i <= 5; ++i) {
        counter = i;
        Frame();
    }
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{2, 4, 4}));
    EXPECT_EQ(tests, 3);
}

TEST_F(Routines, AwaitingARoutineRunsItAsAChildAndResumesWhenItEnds) {
    auto child = [](Runner* r) -> Coroutine {
        r->log.push_back("child start");
        co_await NextFrame{};
        r->log.push_back("child end");
    };
    auto instant = [](Runner* r) -> Coroutine {
        r->log.push_back("instant");
        co_return;
    };
    runner->StartCoroutine([](Runner* r, auto makeChild, auto makeInstant) -> Coroutine {
        // The child runs inside the await. As it ends without waiting, the parent goes on
        // immediately, so all three log entries exist before the first frame.
        co_await makeInstant(r);
        r->log.push_back("after instant");
        co_await makeChild(r);
        r->log.push_back("parent resumed " + std::to_string(Time::frameCount()));
    }(runner.Get(), child, instant));
    EXPECT_EQ(runner->log, (std::vector<std::string>{"instant", "after instant", "child start"}));
    Frame();
    EXPECT_EQ(runner->log.back(), "parent resumed 1") << "the parent goes on in the frame the child ends";
    // Counts the parent as well as its children, so none of them may linger once the parent has
    // ended.
    EXPECT_EQ(CoroutineScheduler::ActiveCount(), 0u);
}

TEST_F(Routines, AwaitingAHandleResumesWhenThatRoutineEndsOrIsStopped) {
    auto other = GameObject::Create("O")->AddComponent<Runner>();
    const CoroutineHandle slow =
        other->StartCoroutine([]() -> Coroutine { co_await WaitForSeconds(10.0f); }());
    runner->StartCoroutine([](Runner* r, CoroutineHandle h) -> Coroutine {
        co_await h;
        r->Mark();
    }(runner.Get(), slow));
    Frame();
    EXPECT_TRUE(runner->resumedAt.empty());
    // Stopping does not resume the waiting routine on the spot: the frame count is still 1 here,
    // and the mark is expected in frame 2.
    other->StopCoroutine(slow);
    Frame();
    EXPECT_EQ(runner->resumedAt, (std::vector<int>{2}));
}

// Runs the same endless routine into each way of stopping it, then checks three things: no further
// mark, locals destroyed, handle empty.
TEST_F(Routines, StopsWithoutFurtherStepsOnDisableDeactivationDestroyAndStop) {
    enum class How { Disable, DeactivateParent, Destroy, DestroyImmediate, StopHandle, HandleStop, StopAll };
    struct Case {
        How how;
        const char* why;
    };
    const Case cases[] = {
        {How::Disable, "behaviour disabled"}, {How::DeactivateParent, "ancestor deactivated"},
        {How::Destroy, "object destroyed"},   {How::DestroyImmediate, "object destroyed at once"},
        {How::StopHandle, "StopCoroutine"},   {How::HandleStop, "the handle's Stop"},
        {How::StopAll, "StopAllCoroutines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        auto parent = GameObject::Create("P");
        // A child of P, so that deactivating P makes the runner inactive without touching its own
        // object.
        auto r = GameObject::Create("R", parent->transform())->AddComponent<Runner>();
        bool released = false;
        const CoroutineHandle h = r->StartCoroutine([](Runner* self, bool& flag) -> Coroutine {
            Sentinel local(flag);
            // A heap allocation owned by the routine's frame. If the frame were not destroyed, a
            // leak checker would report it.
            auto heap = std::make_unique<std::string>("kept by the frame");
            for (;;) {
                co_await NextFrame{};
                self->Mark();
            }
        }(r.Get(), released));
        Frame();
        // Proves that the routine was running before the stop; otherwise the checks after it would
        // pass for a routine that never resumed.
        ASSERT_EQ(r->resumedAt.size(), 1u);
        switch (c.how) {
            case How::Disable:
                r->SetEnabled(false);
                break;
            case How::DeactivateParent:
                parent->SetActive(false);
                break;
            case How::Destroy:
                Object::Destroy(r->gameObject());
                break;
            case How::DestroyImmediate:
                Object::DestroyImmediate(r->gameObject());
                break;
            case How::StopHandle:
                r->StopCoroutine(h);
                break;
            case How::HandleStop:
                h.Stop();
                break;
            case How::StopAll:
                r->StopAllCoroutines();
                break;
        }
        Frame();
        Frame();
        // Both destroy cases leave this reference empty, so the marks can be read for the other
        // cases alone. For the destroyed ones the released flag and the handle are the evidence.
        if (r) {
            EXPECT_EQ(r->resumedAt.size(), 1u) << "no step after the stop";
        }
        EXPECT_TRUE(released) << "the routine's frame and locals are released";
        EXPECT_FALSE(h);
    }
}

TEST_F(Routines, StoppingThroughAnEndedHandleLeavesTheRoutineThatReusedItsSlot) {
    const CoroutineHandle ended = runner->StartCoroutine([]() -> Coroutine { co_await NextFrame{}; }());
    Frame();
    ASSERT_FALSE(ended);
    // Started right after the first one ended, so it can take the slot that was freed. The old
    // handle must then not be able to reach it.
    const CoroutineHandle later = runner->StartCoroutine([](Runner* r) -> Coroutine {
        for (;;) {
            co_await NextFrame{};
            r->Mark();
        }
    }(runner.Get()));
    ended.Stop();
    Frame();
    EXPECT_TRUE(later) << "a stale handle stopped another routine";
    EXPECT_EQ(runner->resumedAt.size(), 1u);
    later.Stop();
    EXPECT_FALSE(later);
}

TEST_F(Routines, ARoutineMayStopItselfMidSegment) {
    bool after = false;
    runner->StartCoroutine([](Runner* r, bool& ranOn) -> Coroutine {
        co_await NextFrame{};
        // The routine's frame is still executing here and cannot be destroyed under its own feet.
        // The stop therefore takes effect when the segment reaches its next wait.
        r->StopAllCoroutines();
        ranOn = true;  // the current segment finishes; nothing after the next wait runs
        co_await NextFrame{};
        r->Mark();
    }(runner.Get(), after));
    Frame();
    Frame();
    EXPECT_TRUE(after);
    EXPECT_TRUE(runner->resumedAt.empty());
    EXPECT_EQ(CoroutineScheduler::ActiveCount(), 0u);
}

TEST_F(Routines, CannotStartOnAnInactiveBehaviour) {
    runner->SetEnabled(false);
    bool ran = false;
    // Calling the lambda creates the routine without running any of its body; StartCoroutine would
    // run the first segment. A refused start therefore leaves the flag false.
    const CoroutineHandle h = runner->StartCoroutine([](bool& flag) -> Coroutine {
        flag = true;
        co_return;
    }(ran));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
    runner->StartCoroutine([]() -> Coroutine {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    }());
    Frame();
    // A second frame shows that the failed routine is not resumed again, as the error count stays
    // at 1.
    Frame();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("bad step"), std::string::npos);
    EXPECT_EQ(CoroutineScheduler::ActiveCount(), 0u);
}

namespace {
// Its routines are run by another behaviour (a host), as a panel runs a manager's fade.
class Looper : public Behaviour {
public:
    int ticks = 0;
    Coroutine Loop() {
        for (;;) {
            co_await NextFrame{};
            ++ticks;
            EngineTest::Trace().push_back(name() + " tick");
        }
    }
    // Waits on a child that never ends and has no object of its own. The child can be stopped only
    // through this parent, which is the one tied to the looper.
    Coroutine Count() const { co_await Other(); }

private:
    static Coroutine Other() {
        for (;;) co_await NextFrame{};
    }
};

// Has no `this`: the looper reaches the routine merely as a reference parameter, and the test
// below expects that to be enough to tie the routine to it.
Coroutine Nudge(Looper& looper) {
    for (;;) {
        co_await NextFrame{};
        ++looper.ticks;
    }
}
}  // namespace

// The host stays active throughout, so the rule that a behaviour's own routines stop with it
// cannot explain the stop. What ends the routine is the destruction of the object whose code it
// runs.
TEST_F(Routines, ARoutineOfAnotherObjectStopsWhenThatObjectIsDestroyed) {
    enum class How { Destroy, DestroyImmediate, DestroyItsObject };
    enum class Routine { Member, FreeFunctionOfIt, ConstMember };
    struct Case {
        How how;
        Routine routine;
        const char* why;
    };
    const Case cases[] = {
        {How::Destroy, Routine::Member, "deferred destroy of the component"},
        {How::DestroyImmediate, Routine::Member, "immediate destroy of the component"},
        {How::DestroyItsObject, Routine::Member, "its game object destroyed"},
        {How::Destroy, Routine::FreeFunctionOfIt, "a free routine taking it by reference"},
        {How::Destroy, Routine::ConstMember, "a const member routine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Engine::Reset();
        Trace().clear();
        auto host = GameObject::Create("Host")->AddComponent<Runner>();
        auto looper = GameObject::Create("A")->AddComponent<Looper>();
        const CoroutineHandle h =
            host->StartCoroutine(c.routine == Routine::Member        ? looper->Loop()
                                 : c.routine == Routine::ConstMember ? looper->Count()
                                                                     : Nudge(*looper.Get()));
        Frame();
        // The routine must still be alive before the destroy, or its end would prove nothing.
        ASSERT_TRUE(h);
        switch (c.how) {
            case How::Destroy:
                Object::Destroy(looper);
                break;
            case How::DestroyImmediate:
                Object::DestroyImmediate(looper);
                break;
            case How::DestroyItsObject:
                Object::DestroyImmediate(looper->gameObject());
                break;
        }
        Frame();  // frees the destroyed memory at its end; ASan sees any later step on it
        Frame();
        EXPECT_FALSE(h) << "the routine stopped with its object";
        EXPECT_FALSE(looper);
        EXPECT_TRUE(host->isActiveAndEnabled());
        EXPECT_EQ(CoroutineScheduler::ActiveCount(), 0u);
    }
}

TEST_F(Routines, ARoutineOfAnotherObjectLivesOnWhileThatObjectIsOnlyDisabled) {
    auto looper = GameObject::Create("A")->AddComponent<Looper>();
    const CoroutineHandle h = runner->StartCoroutine(looper->Loop());
    // Disabling stops the routines a behaviour runs, but the looper runs none here; the runner
    // hosts this one. Both frames therefore add a tick.
    looper->SetEnabled(false);
    Frame();
    Frame();
    EXPECT_TRUE(h) << "the host runs it; the routine's object only must not be gone";
    EXPECT_EQ(looper->ticks, 2);
    runner->StopCoroutine(h);
    EXPECT_FALSE(h);
}

TEST_F(Routines, ARoutineOfADestroyedObjectDoesNotStart) {
    auto looper = GameObject::Create("A")->AddComponent<Looper>();
    Object::DestroyImmediate(looper->gameObject());
    // Drops anything logged so far, so the count at the end covers just the attempt to start.
    errors.clear();
    const CoroutineHandle h = runner->StartCoroutine(looper->Loop());  // runs on the stand-in
    EXPECT_FALSE(h);
    Frame();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(CoroutineScheduler::ActiveCount(), 0u);
    EXPECT_EQ(errors.size(), 2u) << "the empty handle and the refused routine are each logged";
}

namespace {
enum class Wait { NextFrame, Seconds, RealSeconds, Until, While };

// Starts one routine from the step named `from` (or from inside another routine), then records
// the frames in which the routine resumed after each of its two waits.
class StepStarter : public Runner {
public:
    // Name of the step that starts the routine. "routine" matches none of the callbacks and makes
    // Start launch Outer instead.
    std::string from;
    Wait wait = Wait::NextFrame;
    // Stays at -1 until the routine has started; Begin uses it to start just once, although Update
    // and FixedUpdate run in every frame.
    int startedAt = -1;
    bool ready = false;  // what the until/while waits test: true from the step after each wait began

    void Start() override {
        Begin("Start");
        if (from == "routine") StartCoroutine(Outer());
    }
    void FixedUpdate() override { Begin("FixedUpdate"); }
    void Update() override {
        Begin("Update");
        // Set after Begin and ahead of the frame's routines, so a condition that Body reset in the
        // previous frame is true again when it is tested.
        ready = true;
    }

private:
    void Begin(const std::string& step) {
        if (startedAt >= 0 || step != from) return;
        startedAt = Time::frameCount();
        StartCoroutine(Body());
        // Body has just suspended with ready false. Making it true now means the condition already
        // holds for the rest of this frame, so a scheduler that tested it again too early would be
        // caught resuming in the starting frame.
        ready = true;
    }
    Coroutine Outer() {
        co_await NextFrame{};
        // Changed so that Begin finds a match, this time while another routine is being resumed.
        // Outer waited one frame after Start, so the routine begins in frame 2.
        from = "in a routine";
        Begin("in a routine");
    }
    Coroutine Body() {
        for (int i = 0; i < 2; ++i) {
            // Must be false before the until and while waits, because a condition that already
            // holds would not suspend at all.
            ready = false;
            switch (wait) {
                case Wait::NextFrame:
                    co_await NextFrame{};
                    break;
                case Wait::Seconds:
                    co_await WaitForSeconds(0.0f);
                    break;
                case Wait::RealSeconds:
                    co_await WaitForSecondsRealtime(0.0f);
                    break;
                case Wait::Until:
                    co_await WaitUntil([this] { return ready; });
                    break;
                case Wait::While:
                    co_await WaitWhile([this] { return !ready; });
                    break;
            }
            Mark();
        }
    }
};
}  // namespace

// Combines 4 starting points with 5 waits. Whatever the pair, the two resumptions have to fall
// exactly one and two frames after the start.
TEST_F(Routines, ARoutineNeverResumesInTheFrameItStartedOrWaited) {
    const char* steps[] = {"Start", "FixedUpdate", "Update", "routine"};
    const std::pair<Wait, const char*> waits[] = {{Wait::NextFrame, "next frame"},
                                                  {Wait::Seconds, "zero seconds"},
                                                  {Wait::RealSeconds, "zero real seconds"},
                                                  {Wait::Until, "until"},
                                                  {Wait::While, "while"}};
    for (const char* step : steps) {
        for (const auto& [wait, name] : waits) {
            SCOPED_TRACE(std::string(name) + " started from " + step);
            Engine::Reset();
            auto starter = GameObject::Create("S")->AddComponent<StepStarter>();
            // Set before the first frame, since Start runs there and not in AddComponent.
            starter->from = step;
            starter->wait = wait;
            // Frames of 0.02 s give the FixedUpdate start a step to run in. Six are enough for the
            // latest case, which starts in frame 2 and resumes in frames 3 and 4.
            for (int i = 0; i < 6; ++i) Frame(0.02f);
            ASSERT_GE(starter->startedAt, 1);
            EXPECT_EQ(starter->resumedAt, (std::vector<int>{starter->startedAt + 1, starter->startedAt + 2}));
        }
    }
}
