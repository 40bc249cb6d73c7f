/*
 * Checks what one engine frame does and in which order: script callbacks, engine hooks, coroutine
 * resumptions and deferred destroys, and the clock values that come with them. Probes and hooks
 * append to one shared trace, which a test clears just before the frame it wants to compare. The
 * FixedSteps and FrameClock tests need no scene, so they drive Engine::Tick directly and call
 * Engine::Reset themselves to get a known clock.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTestSupport.h"

namespace {
using Steps = std::vector<std::string>;

// Leaves a note at each point where the frame can resume a routine. Its three endless routines are
// started from Start and wait for the next frame, the fixed step and the end of frame, so the
// trace shows where those resumptions fall between the callbacks.
class Tracer : public Probe {
public:
    void Start() override {
        Note("Start");
        StartCoroutine(Frames());
        StartCoroutine(Fixed());
        StartCoroutine(EndOfFrame());
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    Coroutine Frames() {
        for (;;) {
            co_await NextFrame{};
            Note("routine");
        }
    }
    Coroutine Fixed() {
        for (;;) {
            co_await WaitForFixedUpdate{};
            Note("fixed routine");
        }
    }
    Coroutine EndOfFrame() {
        for (;;) {
            co_await WaitForEndOfFrame{};
            Note("end-of-frame routine");
        }
    }
};

class FrameOrder : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        for (EngineHook hook : {EngineHook::FrameStart, EngineHook::PhysicsStep, EngineHook::InputBeginFrame,
                                EngineHook::Drawing, EngineHook::EndOfFrame}) {
            // Indexed by the numeric value of the hook, so the names have to follow the enum's
            // values and not the order of the loop's list.
            static const char* names[] = {"hook FrameStart", "hook PhysicsStep", "hook Input", "hook Drawing",
                                          "hook EndOfFrame"};
            const char* name = names[int(hook)];
            // The name is captured by value. It points at a string literal, so it stays valid for
            // as long as the hook is registered.
            hooks.push_back(Engine::AddHook(hook, [name](float) { Trace().push_back(name); }));
        }
        // Answers false for names other than "Level", so that is the one scene these tests can
        // load from here.
        SceneManager::SetSceneSource([](const std::string& name, Scene) {
            if (name != "Level") return false;
            GameObject::Create("T")->AddComponent<Tracer>();
            return true;
        });
    }
    // Undoes the registrations of SetUp before the base class tears down, since both are held by
    // static engine classes and not by this fixture.
    void TearDown() override {
        for (auto id : hooks) Engine::RemoveHook(id);
        SceneManager::SetSceneSource(nullptr);
        EngineTest::TearDown();
    }
    std::vector<Engine::HookId> hooks;
};
}  // namespace

TEST_F(FrameOrder, OneFrameRunsEveryPhaseInTheDocumentedOrder) {
    // The load is only requested here. T.Awake turns up in the trace after the clear below, so the
    // scene is built inside the next frame.
    SceneManager::LoadScene("Level");
    auto doomed = GameObject::Create("D");
    doomed->AddComponent<QuietProbe>();
    Object::Destroy(doomed);
    Trace().clear();

    Frame(0.04f);  // two fixed steps of 0.02 s
    // "T.routine" is missing because its NextFrame wait began in this frame's Start. The other two
    // waits began in the same Start, but their phases still lie ahead, so they resume in this
    // frame already.
    const Steps expected{
        "D.OnDisable",  // the load replaces the first scene: its objects go first
        "D.OnDestroy",     "T.Awake",          "T.OnEnable",       "hook FrameStart",
        "T.Start",         "T.FixedUpdate",    "hook PhysicsStep", "T.fixed routine",
        "T.FixedUpdate",   "hook PhysicsStep", "T.fixed routine",  "hook Input",
        "T.Update",        "T.LateUpdate",     "hook Drawing",     "T.end-of-frame routine",
        "hook EndOfFrame",
    };
    EXPECT_EQ(Trace(), expected);

    Trace().clear();
    Frame(0.0f);  // no fixed step this time
    EXPECT_EQ(Trace(), (Steps{"hook FrameStart", "hook Input", "T.Update", "T.routine", "T.LateUpdate",
                              "hook Drawing", "T.end-of-frame routine", "hook EndOfFrame"}));
}

TEST_F(FrameOrder, DeferredDestroysRunAfterTheEndOfFrameRoutinesAndHooks) {
    auto doomed = GameObject::Create("D");
    doomed->AddComponent<Tracer>();
    auto late = GameObject::Create("E");
    late->AddComponent<QuietProbe>();
    // Gets the Start of both objects out of the way, so the frame compared below holds just the
    // repeating steps.
    Frame(0.02f);
    // E is destroyed from a hook at the very end of the frame, after D was queued, which is why
    // D's two callbacks precede E's in the expected trace.
    const auto id = Engine::AddHook(EngineHook::EndOfFrame, [late](float) { Object::Destroy(late); });
    Trace().clear();

    Object::Destroy(doomed);
    Frame(0.0f);
    Engine::RemoveHook(id);
    EXPECT_EQ(Trace(), (Steps{"hook FrameStart", "hook Input", "D.Update", "D.routine", "D.LateUpdate",
                              "hook Drawing", "D.end-of-frame routine", "hook EndOfFrame", "D.OnDisable",
                              "D.OnDestroy", "E.OnDisable", "E.OnDestroy"}))
        << "an object destroyed during the frame runs every step of it, even a destroy asked for by "
           "the last hook takes effect in that frame";
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(late);
}

// The expected count is the scaled frame time, held to 1/3 s, divided by 0.02 and rounded down.
// For 0.1 s at scale 0.5 that is 0.05 / 0.02 = 2.5, so 2 steps; for 2 s it is 0.3333 / 0.02 =
// 16.7, so 16.
TEST(FixedSteps, AsManyAsTheCappedScaledFrameTimeHolds) {
    struct Case {
        float dt;
        float scale;
        int steps;
        const char* why;
    };
    const Case cases[] = {
        {0.02f, 1.0f, 1, "one step per 0.02 s"},
        {0.01f, 1.0f, 0, "not enough time yet"},
        {0.1f, 1.0f, 5, "catches up within a frame"},
        {2.0f, 1.0f, 16, "a long frame counts as at most 1/3 s"},
        {0.1f, 0.5f, 2, "scaled time (2.5 steps, rounded down)"},
        {0.1f, 0.0f, 0, "frozen at scale 0"},
        {1.0f / 60.0f, 3000.0f, 16, "a large scale still advances a frame by at most 1/3 s"},
        {2.0f, 1e20f, 16, "so does a huge scale on a long frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Time short of a full step carries over to later frames. Without a reset, the 0.0133 s
        // left by the 16-step case would turn the next case's 0.05 s into 3 steps instead of 2.
        // The reset also sets the scale back to 1, so it has to precede SetTimeScale.
        Engine::Reset();
        int steps = 0;
        const auto id = Engine::AddHook(EngineHook::PhysicsStep, [&](float fixedDt) {
            EXPECT_FLOAT_EQ(fixedDt, 0.02f);
            EXPECT_TRUE(Time::inFixedTimeStep());
            // During a fixed step deltaTime reads as the step length; after the tick it is the
            // frame's own value again, as the checks below the tick rely on.
            EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
            ++steps;
        });
        Time::SetTimeScale(c.scale);
        Engine::Tick(c.dt);
        Engine::RemoveHook(id);
        EXPECT_EQ(steps, c.steps);
        EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime()) << "the game time of one frame is capped";
        EXPECT_FALSE(Time::inFixedTimeStep());
    }
    Engine::Reset();
}

TEST(FrameClock, AdvancesScaledUnscaledAndRealTime) {
    Engine::Reset();
    Engine::Tick(0.1f);
    Time::SetTimeScale(0.5f);
    Engine::Tick(0.1f);
    Engine::Tick(1.0f);  // capped at 1/3 s of game time
    EXPECT_EQ(Time::frameCount(), 3);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    // The cap applies to the frame time before scaling: 1 s becomes 1/3 s, then half of that.
    // Capping only the scaled 0.5 s would give 1/3 s instead of 1/6 s.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 3.0f);
    EXPECT_NEAR(Time::time(), 0.1 + 0.05 + 0.5 / 3.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 1.2, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.2, 1e-6);
    Time::SetTimeScale(-1.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f) << "a negative scale is refused";
    Engine::Tick(-5.0f);
    EXPECT_NEAR(Time::unscaledTime(), 1.2, 1e-6) << "a negative frame time counts as 0";
    Engine::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(Time::maximumDeltaTime(), 1.0f / 3.0f);
}

TEST_F(FrameOrder, QuitSendsApplicationQuitOnceAndStopsRun) {
    class Quitter : public Behaviour {
    public:
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    auto q = GameObject::Create("Q")->AddComponent<Quitter>();
    int frames = 0;
    const auto ran = Engine::Run(
        [&] {
            // Quit comes in the third frame. The return value turns true only after ten frames, so
            // a result of 3 shows that Quit ended the run.
            if (++frames == 3) Engine::Quit();
            return frames > 10;
        },
        0);
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(q->quits, 1);
}

// A fixture without the tracing hooks of FrameOrder, so the last note in the trace comes from a
// probe.
class FrameHooks : public EngineTest {};

TEST_F(FrameHooks, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    const auto id =
        Engine::AddHook(EngineHook::Drawing, [](float) { throw std::runtime_error("hook failed"); });
    GameObject::Create("P")->AddComponent<Probe>();
    Frame();
    Engine::RemoveHook(id);
    EXPECT_EQ(Trace().back(), "P.LateUpdate");
    // Asserted, not just expected, because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("hook failed"), std::string::npos);
}
