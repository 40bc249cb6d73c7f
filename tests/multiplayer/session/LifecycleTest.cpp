#include "engine/render/Camera.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/UtcClock.h"
#include "tests/multiplayer/session/FakeSync.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <algorithm>
#include <cmath>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

// The services client as the component calls it: every call recorded; certificate checks wait for
// the test to complete them.
class FakeServices final : public MultiPlayerServices {
public:
    std::vector<std::string> calls;
    std::vector<std::function<void(bool)>> pendingChecks;

    // Matches whole lines, so a call recorded with an argument must be asked for with it.
    std::size_t Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
    void CompleteChecks(bool valid) {
        // The list is moved out before the callbacks run, because one of them may ask for a new
        // check and so append to pendingChecks. Such a check waits for the next call. clear() is
        // needed because a moved-from vector has no specified content.
        auto checks = std::move(pendingChecks);
        pendingChecks.clear();
        for (auto& done : checks) done(valid);
    }

    void StatusCheck() override { calls.push_back("StatusCheck"); }
    void LatencyCheck() override { calls.push_back("LatencyCheck"); }
    void CheckSSL(const std::string& url, std::function<void(bool)> done) override {
        calls.push_back("CheckSSL " + url);
        pendingChecks.push_back(std::move(done));
    }
    void LocationRoutine() override { calls.push_back("LocationRoutine"); }
    void ResumableSessionCheck() override { calls.push_back("ResumableSessionCheck"); }
    void StatusFailure(const std::string& text) override { calls.push_back("StatusFailure " + text); }
    void UpdatePlayerInfo(std::int32_t, const nlohmann::json&, bool) override {}
    void UpdateTriggerCollider(const nlohmann::json&) override {}
    void UpdateStopSyncColliders(const nlohmann::json&) override {}
    void UpdateTeams(const nlohmann::json&) override {}
    void UpdateChannels(const nlohmann::json&) override {}
    void ParseInitialData(const nlohmann::json&, const nlohmann::json&,
                          std::map<std::string, NetValue>&) override {}
    std::optional<NetValue> ParseDataChange(const NetworkPackageReader&) override { return std::nullopt; }
    void ParseDataChange(const NetworkPackageReader&, const std::string&,
                         std::map<std::string, NetValue>&) override {}
};

// A component built with the services and synchronisation stand-ins attached before its start step,
// on a virtual clock that the library's UTC clock follows, with the reachability scripted.
class LifecycleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The source captures this fixture, so TearDown has to take it away before the fixture is
        // gone.
        UtcClock::SetSource([this] { return nowMs; });
        Settings::SetOverride("multiplayer.gameEncryptionKey", TestKey);
        // Offline by default; a test that wants checks to run turns reachability on itself.
        Reachable(false);
        services = std::make_shared<FakeServices>();
        sync = std::make_shared<FakeSync>();
    }
    void TearDown() override {
        // The component goes first, while clock and settings still hold, and the queue is drained
        // after it so that work it posted does not run in a later test. The handle is empty if the
        // test never called Start or has destroyed the object.
        if (mp) GameObject::DestroyImmediate(mp->gameObject());
        (void)MainThreadQueue::Drain();
        UtcClock::SetSource(nullptr);
        Settings::ClearOverrides();
        EngineTest::TearDown();
    }
    void Start() {
        Ref<GameObject> object = GameObject::Create("Multiplayer");
        object->SetActive(false);
        mp = object->AddComponent<MultiPlayer>();
        mp->AttachServices(services);
        mp->AttachSync(sync);
        object->SetActive(true);
        Step(0.02f);
    }
    static void Reachable(bool on) { Settings::SetOverride("services.reachability", on ? "local" : "none"); }
    void Step(float dt) {
        // The clock moves before the frame, so the frame sees the new time. The cast drops
        // fractions: a frame of 1/60 s adds 16 ms, and 600 such frames add 9600 ms to the UTC
        // clock while their frame times sum to 10 s.
        nowMs += static_cast<std::int64_t>(dt * 1000.0f);
        Frame(dt);
    }
    void Run(double seconds, float dt = 0.02f) {
        // Rounded because the quotient is seldom exact: 1.1 s at 0.02 s a frame is 55 frames, and
        // a quotient just below that would be cut to 54.
        const long frames = std::lround(seconds / dt);
        for (long i = 0; i < frames; ++i) Step(dt);
    }
    // Reads the address from the component, so it can be used only after Start().
    std::string CheckLine() const { return "CheckSSL " + mp->serverMainUrl(); }

    std::int64_t nowMs = 1'800'000'000'000;
    std::shared_ptr<FakeServices> services;
    std::shared_ptr<FakeSync> sync;
    Ref<MultiPlayer> mp;
};

TEST_F(LifecycleTest, StartRunsTheLocationAndResumeStepsAndOfflineRaisesNothing) {
    Start();
    EXPECT_EQ(services->calls, (std::vector<std::string>{"LocationRoutine", "ResumableSessionCheck"}));
    // Longer than both the ten and the thirty second repeater, so silence means they hold back and
    // not that they are not yet due.
    Run(35);
    EXPECT_FALSE(mp->internetStatus);
    EXPECT_EQ(services->calls.size(), 2u) << "offline from the start: no check, no status, no failure";

    // Up: the certificate check starts within a second; a valid certificate runs the latency test,
    // then the status request.
    Reachable(true);
    Run(1.1);
    EXPECT_TRUE(mp->internetStatus);
    // The check is still open here; sslStatus turns true only when the test completes it.
    ASSERT_EQ(services->Count(CheckLine()), 1u);
    services->CompleteChecks(true);
    EXPECT_TRUE(mp->sslStatus);
    // Both calls are already recorded when CompleteChecks returns, and comparing the last two
    // entries fixes their order as well.
    EXPECT_EQ(std::vector<std::string>(services->calls.end() - 2, services->calls.end()),
              (std::vector<std::string>{"LatencyCheck", "StatusCheck"}));

    // Down again: one failure report, once.
    Reachable(false);
    // Three seconds leave room for further looks at the connection, so a count of 1 shows that the
    // change is reported and not the lasting state.
    Run(3);
    EXPECT_FALSE(mp->internetStatus);
    EXPECT_EQ(services->Count("StatusFailure Please connect to the internet"), 1u);
}

TEST_F(LifecycleTest, AFailingCertificateIsCheckedAgainAboutEveryTenSeconds) {
    Reachable(true);
    Start();
    // 350 rounds of 0.1 s make 35 s. Each open check is answered within a round, so the
    // component's own wait sets the spacing. The fourth check falls near 30 s and a fifth would
    // fall near 40 s, which leaves slack for the small delays that add up.
    for (int i = 0; i < 35 * 10; ++i) {
        Run(0.1);
        services->CompleteChecks(false);
    }
    EXPECT_FALSE(mp->sslStatus);
    EXPECT_EQ(services->Count(CheckLine()), 4u) << "at 0, 10, 20 and 30 s";
    EXPECT_EQ(services->Count("StatusFailure SSL certificate not verified"), 4u);
    EXPECT_EQ(services->Count("StatusCheck"), 0u) << "the repeaters wait for a valid certificate";
}

TEST_F(LifecycleTest, TheRepeatersAskEveryTenAndThirtySecondsWhileOnline) {
    Reachable(true);
    Start();
    // The single frame in Start() has already asked for the check, so the whole 65 s run with a
    // valid certificate.
    services->CompleteChecks(true);
    Run(65);
    // One request comes from the completed check, and six from the repeater at about 10, 20 and so
    // on to 60 s. The latency test likewise runs once, then at about 30 and 60 s. Stopping at 65 s
    // keeps clear of the next turn.
    EXPECT_EQ(services->Count("StatusCheck"), 1u + 6u);
    EXPECT_EQ(services->Count("LatencyCheck"), 1u + 2u);
    EXPECT_EQ(services->Count(CheckLine()), 1u) << "a valid certificate is not checked again";
}

TEST_F(LifecycleTest, StatisticsFollowTheFrameStepClockAndTheMainCamera) {
    // In 10 s, 60 fps gives 600 frames and about 5 sends, one in 120 frames; 30 fps gives 300
    // frames and about 10 sends, one in 30. The rate therefore follows neither elapsed time nor
    // the number of frames alone.
    const struct {
        float fps;
        int expected;
    } rates[] = {{60.0f, 5}, {30.0f, 10}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.fps);
        if (mp) GameObject::DestroyImmediate(mp->gameObject());
        sync->statsSent = 0;
        Start();
        mp->networkInfo.playerReady = true;
        Run(10.0, 1.0f / rate.fps);
        EXPECT_NEAR(sync->statsSent, rate.expected, 1);
    }
    // A new main camera sends at once, without resetting a clock that has not run out.
    const int before = sync->statsSent;
    const float clock = mp->_serverSendStats_deltaTime;
    Ref<GameObject> eye = GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    Step(1.0f / 30.0f);
    EXPECT_EQ(sync->statsSent, before + 1);
    // A reset would have put the clock back below the saved value; a larger one shows that the
    // extra send left it running.
    EXPECT_GT(mp->_serverSendStats_deltaTime, clock);
    Step(1.0f / 30.0f);
    EXPECT_EQ(sync->statsSent, before + 1) << "the same camera again sends nothing";
}

TEST_F(LifecycleTest, TimersStartOnceReadyAndFollowTheSyncPeriod) {
    Start();
    Run(0.5);
    EXPECT_FALSE(mp->SyncTimerRunning(0)) << "no timer before the player is ready";
    mp->networkInfo.playerReady = true;
    // The frame step looks at playerReady, so one frame after the flag is set is enough to start
    // the timers.
    Step(0.04f);
    EXPECT_TRUE(mp->networkInfo.syncTimersStarted);
    EXPECT_TRUE(mp->SyncTimerRunning(0));
    EXPECT_TRUE(mp->SyncTimerRunning(1));
    EXPECT_FALSE(mp->SyncTimerRunning(2)) << "syncSceneMs 0: no scene scan";
    // Timer 2 drives the scene scan and timer 3 the sync update, as the counters below confirm.
    EXPECT_TRUE(mp->SyncTimerRunning(3));
    // Zeroed because an update may have come already. Then 100 frames of 10 ms hold ten periods of
    // 100 ms, and the tolerance of 1 covers where in its period the timer stood.
    sync->syncUpdates = 0;
    Run(1.0, 0.01f);
    EXPECT_NEAR(sync->syncUpdates, 10, 1) << "every 100 ms";

    NetworkPackage server;
    // Packs the command as a server would and hands the bytes straight to the session, so no
    // connection is needed. The number is updates per second: 4 becomes a period of 1000 / 4 = 250
    // ms, while 0 stops the timer. CommandBegin comes after the bytes are taken and readies the
    // package for the next call.
    const auto syncPeriod = [&](int perSecond) {
        server.CommandAdd("Sync-Period", 0, perSecond);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    };
    syncPeriod(0);
    EXPECT_EQ(mp->syncUpdateMs, 0);
    EXPECT_FALSE(mp->SyncTimerRunning(3));
    sync->syncUpdates = 0;
    Run(1.0);
    EXPECT_EQ(sync->syncUpdates, 0);
    syncPeriod(4);
    EXPECT_TRUE(mp->SyncTimerRunning(3));
    sync->syncUpdates = 0;
    Run(1.0, 0.01f);
    EXPECT_NEAR(sync->syncUpdates, 4, 1) << "every 250 ms";

    mp->syncSceneMs = 500;
    // Applies the changed period while the session runs: the scene timer, off until now, starts
    // and fires about twice in a second.
    mp->ReConfigure();
    EXPECT_TRUE(mp->SyncTimerRunning(2));
    sync->sceneScans = 0;
    Run(1.0);
    EXPECT_NEAR(sync->sceneScans, 2, 1);

    // The end of the session stops all four; the next session starts them again.
    mp->Disconnect(false);
    // With this flag cleared, the next frame that finds the player ready can start the timers
    // again.
    EXPECT_FALSE(mp->networkInfo.syncTimersStarted);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(mp->SyncTimerRunning(i)) << i;
    mp->networkInfo.playerReady = true;
    Step(0.04f);
    EXPECT_TRUE(mp->SyncTimerRunning(0));
    EXPECT_TRUE(mp->SyncTimerRunning(3));
}

}  // namespace

namespace {

// Adds nothing to SessionTest; it only gives the session tests here a suite name of their own.
class PauseTest : public SessionTest {};

TEST_F(PauseTest, PausesReachTheServerOnlyOnceThePlayerIsReady) {
    SessionStandin::Options options;
    options.key = TestKey;
    options.ivText = mp->gameName + MultiPlayer::Version;
    options.answers.enabled = true;
    server = std::make_unique<SessionStandin>(std::move(options));
    // Counts the commands received so far, so the result covers the whole connection and not just
    // the latest step.
    const auto pauses = [&] {
        const auto commands = server->Commands("tcp");
        return std::count(commands.begin(), commands.end(), "Pause");
    };
    Connect();
    ASSERT_TRUE(HandshakeSeen());
    Engine::SetApplicationPaused(true);  // before the acceptance arrived
    ASSERT_TRUE(Pump([&] { return mp->networkInfo.playerReady; }));
    // Extra time for a pause that was merely held back until the player was ready; still none
    // shows that it was dropped.
    PumpFor(0.2);
    EXPECT_EQ(pauses(), 0);
    Engine::SetApplicationPaused(true);
    Engine::SetApplicationPaused(false);
    // One command for each call after readiness. The second true is sent although the early one
    // was never undone.
    ASSERT_TRUE(Pump([&] { return pauses() == 2; }));
}

}  // namespace

namespace {

TEST_F(LifecycleTest, InstanceFindsAnEnabledComponentAndForgetsADestroyedOne) {
    EXPECT_FALSE(MultiPlayer::Instance());
    Ref<GameObject> off = GameObject::Create("Off");
    off->AddComponent<MultiPlayer>()->SetEnabled(false);
    EXPECT_FALSE(MultiPlayer::Instance()) << "a disabled component is not taken";
    Start();
    EXPECT_EQ(MultiPlayer::Instance(), mp);
    GameObject::DestroyImmediate(mp->gameObject());
    // The disabled component is still in the scene, so this also shows that it is not taken as a
    // substitute.
    EXPECT_FALSE(MultiPlayer::Instance());
    // TearDown knows only `mp`, so this object has to be removed here.
    GameObject::DestroyImmediate(off);
}

}  // namespace

namespace {

TEST_F(PauseTest, QuittingClosesBothTransportsWithoutAnyEvent) {
    SessionStandin::Options options;
    options.key = TestKey;
    options.ivText = mp->gameName + MultiPlayer::Version;
    options.answers.enabled = true;
    server = std::make_unique<SessionStandin>(std::move(options));
    Connect();
    // Waits for UDP as well, otherwise finding it closed below would prove nothing.
    ASSERT_TRUE(Pump([&] { return mp->networkInfo.playerReady && mp->session().UdpOpen(); }));
    Engine::Run([] { return true; });  // no frame, then the quit step
    EXPECT_FALSE(mp->session().TcpOpen());
    EXPECT_FALSE(mp->session().UdpOpen());
    // Gives a late notice of the closed connections time to surface before `seen` is checked.
    PumpFor(0.3);
    EXPECT_TRUE(seen.empty()) << ::testing::PrintToString(seen);
}

}  // namespace
