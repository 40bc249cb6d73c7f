/*
 * Hands encoded command packets straight to the session, with no socket between, and checks what
 * the dispatcher makes of them. Packet encodes commands with a server-side writer and Run passes
 * the bytes on as a TCP run. The effects are read from the fake synchronisation's calls, the
 * generic events, the logged errors or the outgoing queue. Each transport has its own package on
 * both sides, so a run must go to the package that matches its writer. The last test adds threads,
 * to queue runs behind a handler that is held up.
 */
#include "multiplayer/transport/ServerCommandHandlers.h"
#include "tests/multiplayer/session/FakeSync.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <condition_variable>
#include <thread>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

// Runs handed to the dispatcher on the main thread, encoded by a server-side codec per transport.
class DispatcherTest : public SessionTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since mp is used right after it.
        SessionTest::SetUp();
        sync = std::make_shared<FakeSync>();
        mp->AttachSync(sync);
        mp->session().onCommandAll += [this](std::string name, std::int32_t id, NetValue) {
            generic.push_back(name + " " + std::to_string(id));
        };
    }
    // One packet of commands from the server's side.
    std::vector<std::uint8_t> Packet(
        const std::vector<std::tuple<std::string, std::int32_t, NetValue>>& commands,
        NetworkPackage& writer) {
        for (const auto& [name, id, value] : commands) writer.CommandAdd(name, id, value);
        const auto bytes = writer.CommandFinish(true);
        // The bytes are copied out before CommandBegin readies the writer for the next packet, so
        // the returned run does not depend on the writer's buffer.
        std::vector<std::uint8_t> out(bytes.begin(), bytes.end());
        writer.CommandBegin();
        return out;
    }
    void Run(const std::vector<std::uint8_t>& bytes) {
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, bytes);
    }
    Ref<GameObject> Register(std::int32_t id) {
        Ref<GameObject> object = GameObject::Create("Net" + std::to_string(id));
        // Transform commands need their object in this map; for an id that is missing, they make
        // no call.
        sync->objects[id] = object;
        return object;
    }

    std::shared_ptr<FakeSync> sync;
    NetworkPackage server;
    std::vector<std::string> generic;
};

using Command = std::tuple<std::string, std::int32_t, NetValue>;

TEST_F(DispatcherTest, ImmediateMarkersPairOnlyWithTheNextCommandOfTheSameObject) {
    Register(1);
    Register(2);
    const Vector3 v(1, 2, 3);
    const struct {
        // Each inner list becomes one packet and so one run; the split case has two.
        std::vector<std::vector<Command>> runs;
        // In a Transform line the first number is the kind (0 position, 1 rotation, 2 scale), the
        // second the set of axes (0 for XYZ) and the third the object id.
        const char* expected;
        const char* why;
    } cases[] = {
        {{{{"GameObject-Position-Immediate", 1, true}, {"GameObject-PositionXYZ", 1, v}}},
         "Transform 0 0 1 (1,2,3) immediate",
         "marker then value for the same object: a jump"},
        {{{{"GameObject-Position-Immediate", 2, true}, {"GameObject-PositionXYZ", 1, v}}},
         "Transform 0 0 1 (1,2,3)",
         "the marker names another object"},
        {{{{"GameObject-Position-Immediate", 1, true}, {"Counter", 1, 0}, {"GameObject-PositionXYZ", 1, v}}},
         "Transform 0 0 1 (1,2,3)",
         "another command between them"},
        {{{{"GameObject-Rotation-Immediate", 1, true}}, {{"GameObject-RotationXYZ", 1, v}}},
         "Transform 1 0 1 (1,2,3) immediate",
         "the pair split across two runs still counts"},
        {{{{"GameObject-Scale-Immediate", 1, true}, {"GameObject-PositionXYZ", 1, v}}},
         "Transform 0 0 1 (1,2,3)",
         "a scale marker does not make a position jump"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        sync->calls.clear();
        // Marker state outlives a run, which the split case relies on. Each case ends with a value
        // command, so no marker is left over for the next one.
        for (const auto& run : c.runs) Run(Packet(run, server));
        // Calling back() on an empty list is undefined, so a case without calls ends the test
        // here.
        ASSERT_FALSE(sync->calls.empty());
        EXPECT_EQ(sync->calls.back(), c.expected);
    }
}

TEST_F(DispatcherTest, ObjectRowsReachTheSynchronisationInCommandOrder) {
    Register(4);
    Run(Packet({{"GameObject-PositionXZ", 4, std::vector<float>{5, 6}},
                {"GameObject-RotationY", 4, 90.0f},
                {"GameObject-ScaleYZ", 4, std::vector<float>{2, 3}},
                {"GameObject-Rotation-Latency", 4, 40},
                {"GameObject-PositionXYZ", 99, Vector3(1, 1, 1)},  // not registered: nothing
                {"GameObject-Active", 99, false},                  // posted without a test
                {"GameObject-Destroy", 12, 77},
                {"GameObject-New-Set-Id", 77, 12},
                {"GameObject-Rigidbody", 4, JObject{Json{{"mass", 2}}}},
                {"GameObject-NetworkObject-Change", 4, std::vector<std::string>{"speed", "3", "Single"}}},
               server));
    // Axes a command leaves out arrive as 0: XZ with {5, 6} gives (5,0,6), and Y with 90 gives
    // (0,90,0). Ten commands make nine calls, because the position for object 99 is dropped while
    // its Active call goes through.
    const std::vector<std::string> expected = {
        "Transform 0 2 4 (5,0,6)", "Transform 1 5 4 (0,90,0)", "Transform 2 3 4 (0,2,3)",
        "Latency 1 4 40",          "Active 99 false",          "Destroy 12 77",
        "Registered 77 12",        "Rigidbody {\"mass\":2}",   "SpecChange 4 speed"};
    EXPECT_EQ(sync->calls, expected);
    EXPECT_EQ(generic.size(), 10u) << "every command raises the generic event";
}

TEST_F(DispatcherTest, ARepeatedNewObjectIsCreatedOnce) {
    const JObject description{Json{{"name", "Truck"}}};
    Run(Packet({{"GameObject-New", 30, description}}, server));
    // Object 31 has the same description as 30 and is still created, so a repeat is told by its id
    // and not by its content.
    Run(Packet({{"GameObject-New", 30, description}, {"GameObject-New", 31, description}}, server));
    EXPECT_EQ(sync->calls, (std::vector<std::string>{"CreateObject 30 {\"name\":\"Truck\"}",
                                                     "CreateObject 31 {\"name\":\"Truck\"}"}));
}

TEST_F(DispatcherTest, UnknownNamesAndCounterRaiseOnlyTheGenericEvents) {
    std::vector<std::string> byName;
    mp->session().onCommandByName["Counter"] +=
        [&](std::int32_t id, NetValue) { byName.push_back(std::to_string(id)); };
    Run(Packet({{"Counter", 5, 1}, {"Not-A-Server-Command", 6, 2}}, server));
    EXPECT_EQ(generic, (std::vector<std::string>{"Counter 5", "Not-A-Server-Command 6"}));
    EXPECT_EQ(byName, std::vector<std::string>{"5"});
    EXPECT_TRUE(sync->calls.empty());
    // A name the dispatcher does not know is no error; it only reaches the generic event.
    EXPECT_TRUE(errors.empty());
}

TEST_F(DispatcherTest, AValueOfTheWrongFormSkipsThatCommandOnly) {
    // Registered, so that the position command is turned down for its form and not for a missing
    // object.
    Register(8);
    Run(Packet({{"GameObject-Active", 8, 1},                          // an int where a flag belongs
                {"GameObject-PositionXY", 8, std::vector<float>{1}},  // one float where two belong
                {"GameObject-Active", 8, true}},
               server));
    EXPECT_EQ(sync->calls, std::vector<std::string>{"Active 8 true"});
    // One error for each of the two bad commands, while the third command of the same packet still
    // runs.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("\"GameObject-Active\" (object 8) skipped"), std::string::npos) << errors[0];
    // Skipping a command must not leave the dispatcher marked as busy.
    EXPECT_TRUE(mp->session().core().dispatcher.Idle());
}

TEST_F(DispatcherTest, GarbageReleasesTheDispatcherAndTheNextRunIsRead) {
    std::vector<std::uint8_t> garbage(3000);
    // A fixed pattern that starts 7, 138, 13. As 131 is odd, it passes through all 256 byte values
    // before it repeats, and it is the same on every run.
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 131 + 7);
    Run(garbage);
    EXPECT_TRUE(mp->session().core().dispatcher.Idle());
    mp->tcpNetworkPackage->Reset();  // what a reconnect does: garbage may have held back bytes
    // Anything the garbage may have raised does not count; only the next run is judged.
    generic.clear();
    Run(Packet({{"Counter", 1, 0}}, server));
    EXPECT_EQ(generic, std::vector<std::string>{"Counter 1"});
}

TEST_F(DispatcherTest, TheProbesAnswerAsTheServerExpects) {
    Run(Packet({{"PingPong", 9, 2.5f}}, server));
    // The reply is taken from the outgoing queue: the same command, object id and float value as
    // the probe.
    const auto queued = mp->session().core().tcpQueue.TakeAll();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "PingPong");
    EXPECT_EQ(queued[0].objectId, 9);
    ASSERT_TRUE(std::holds_alternative<float>(queued[0].value));
    EXPECT_EQ(std::get<float>(queued[0].value), 2.5f);
}

// A handler that holds the dispatcher until the test lets it go.
class BlockingHandlers : public ServerCommandHandlers {
public:
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool release = false;
    // One condition variable serves both directions: it tells the test that the handler was
    // entered, and the handler that it may go on. The wait gives up the lock, so the test can set
    // release; its predicate covers a release set early and a spurious wake-up.
    void SessionCommand(SessionCore&, const ServerCommand&) override {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [&] { return release; });
    }
};

TEST_F(DispatcherTest, RunsQueuedBehindABusyDispatcherFollowInOrderOrDieWithTheirConnection) {
    auto handlers = std::make_shared<BlockingHandlers>();
    mp->session().SetHandlers(handlers);
    NetworkPackage udpServer;
    const auto first = Packet({{"Sync-Period", 0, 10}}, server);  // blocks in the handler
    const auto second = Packet({{"Counter", 2, 0}}, udpServer);
    const auto third = Packet({{"Counter", 3, 0}}, server);
    // Needs its own thread, since the call does not return until the handler is released.
    std::thread busy([&] { mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, first); });
    {
        std::unique_lock<std::mutex> guard(handlers->lock);
        // Without this wait the next runs could find the dispatcher idle and be processed on this
        // thread instead of being queued.
        handlers->changed.wait(guard, [&] { return handlers->entered; });
    }
    mp->session().CommandProcess("udp", mp->udpNetworkPackage, second);  // queued: returns at once
    mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, third);
    EXPECT_EQ(mp->session().core().dispatcher.QueuedRuns(), 2u);
    {
        std::lock_guard<std::mutex> guard(handlers->lock);
        handlers->release = true;
    }
    handlers->changed.notify_all();
    busy.join();
    EXPECT_TRUE(mp->session().core().dispatcher.Idle());
    // The generic events are posted to the main thread, so frames have to run before the list
    // fills.
    Pump([&] { return generic.size() >= 3; }, 2.0);
    EXPECT_EQ(generic, (std::vector<std::string>{"Sync-Period 0", "Counter 2", "Counter 3"}))
        << "the busy thread processed both queued runs, each with its own codec";

    // Runs queued before a new connect belong to the old connection: dropped unread.
    generic.clear();
    // The busy thread has been joined and no other is running, so the flags are reset without the
    // lock.
    handlers->entered = handlers->release = false;
    std::thread busyAgain([&] {
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, Packet({{"Sync-Period", 0, 5}}, server));
    });
    {
        std::unique_lock<std::mutex> guard(handlers->lock);
        handlers->changed.wait(guard, [&] { return handlers->entered; });
    }
    // This uses the same writer as the busy thread, but only after entered was seen, when that
    // thread has finished encoding.
    mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, Packet({{"Counter", 4, 0}}, server));
    // SessionConnect will hold the main thread until the handler returns, so another thread has to
    // release it. The 50 ms let the connect begin while the old run is still under way.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        {
            std::lock_guard<std::mutex> guard(handlers->lock);
            handlers->release = true;
        }
        handlers->changed.notify_all();
    });
    mp->SessionConnect(Item(0, ""), "");  // its codec reset waits for the run under way
    releaser.join();
    busyAgain.join();
    // Gives leftovers of the old connection time to arrive before the list is checked for being
    // empty.
    PumpFor(0.2);
    EXPECT_EQ(generic, std::vector<std::string>{})
        << "neither the old run's posted steps nor the queued run arrive";
}

}  // namespace
