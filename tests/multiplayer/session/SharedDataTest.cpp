/*
 * Drives shared-data commands through the dispatcher and compares the order of what is delivered.
 * Index commands first give a name to a number, and later changes refer only to that number.
 * Changes are staged while a run is read and delivered once it has ended, whereas removals and
 * clears act as they are read. Manager events, player calls and object calls all write to one log,
 * so a single list shows their order against each other. Staged changes belong to one connection,
 * and the index tables are shared between threads under the session lock.
 */
#include "multiplayer/transport/SharedDataCommands.h"
#include "tests/multiplayer/session/FakeSharedData.h"
#include "tests/multiplayer/session/SessionTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gmock/gmock.h>

#include <thread>

using namespace SessionTesting;
using ::testing::ElementsAreArray;

namespace {

using Command = std::tuple<std::string, std::int32_t, NetValue>;
using Batch = std::vector<Command>;
using Names = std::vector<std::string>;

// The index is sent as decimal text next to the name, not as an integer; a bare number as value is
// malformed.
Command Index(const char* store, std::int32_t id, std::string name, std::string index) {
    return {std::string(store) + "-Data-Index", id, Names{std::move(name), std::move(index)}};
}

// Shared-data runs handed to the dispatcher on the main thread, with every delivered event and role
// call in one log.
class SharedDataTest : public SessionTest {
protected:
    // The fake roles replace the real ones and write to the same log as the manager event. They
    // are swapped under the session lock because receive threads use the same shared-data state.
    void SetUp() override {
        SessionTest::SetUp();
        mp->AttachServices(std::make_shared<FakeServices>());
        players = std::make_shared<FakePlayers>(log);
        objects = std::make_shared<FakeObjects>(log);
        {
            std::lock_guard guard(core().sessionLock);
            core().sharedData.playerData = players;
            core().sharedData.objectData = objects;
        }
        // Also records what the store holds at the moment of the event, with "-" for a missing
        // key. This shows whether the store was changed before or after the listener was called.
        mp->onManagerDataAll += [this](std::string key, NetValue value, DataChangeType type) {
            log.push_back("manager " + key + "=" + ValueText(value) + " " + ChangeName(type) + " stored " +
                          (mp->managerData.contains(key) ? ValueText(mp->managerData[key]) : "-"));
        };
    }
    SessionCore& core() { return mp->session().core(); }
    // One batch is one packet and so one run: everything in it is staged together and delivered at
    // its end.
    void Process(const Batch& run) {
        for (const auto& [name, id, value] : run) server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // Keeps the batches as separate runs, so a delivery happens between them; joining them into
    // one would merge their changes.
    void Process(const std::vector<Batch>& runs) {
        for (const Batch& run : runs) Process(run);
    }
    std::vector<std::string> Manager() const {
        std::vector<std::string> lines;
        for (const auto& [key, value] : mp->managerData) lines.push_back(key + "=" + ValueText(value));
        return lines;
    }

    NetworkPackage server;
    std::vector<std::string> log;
    std::shared_ptr<FakePlayers> players;
    std::shared_ptr<FakeObjects> objects;
};

TEST_F(SharedDataTest, ManagerRunsDeliverOnceAfterTheRunInTheOrderOfFirstChange) {
    // Speed is 3, mode 4 and alpha 5 throughout the cases. Index 9 stays unnamed until the last
    // case, which depends on that.
    const Batch indexes = {Index("Manager", 0, "speed", "3"), Index("Manager", 0, "mode", "4"),
                           Index("Manager", 0, "alpha", "5")};
    // The "stored" part tells two kinds of Delete apart. A removal raises its event when the key
    // is already gone, so it shows "-", while a clear still shows the old values. In the case with
    // both a change and a removal of speed, the change waits for the end of the run, so the Delete
    // comes first and 7 is stored afterwards.
    const struct {
        const char* why;
        std::vector<Batch> runs;
        Names events;
        Names store;
    } cases[] = {
        {"new and change in one run: one Insert; a later change: Update",
         {{{"Manager-Data-New", 3, 0}, {"Manager-Data-Change", 3, 10}}, {{"Manager-Data-Change", 3, 11}}},
         {"manager speed=10 Insert stored 10", "manager speed=11 Update stored 11"},
         {"speed=11"}},
        {"two changes of a key in one run: one event with the second value",
         {{{"Manager-Data-Change", 3, 1}, {"Manager-Data-Change", 3, 2}}},
         {"manager speed=2 Update stored 2"},
         {"speed=2"}},
        {"keys in the order of their first change, not by name",
         {{{"Manager-Data-Change", 5, 1}, {"Manager-Data-Change", 3, 2}, {"Manager-Data-Change", 5, 3}}},
         {"manager alpha=3 Update stored 3", "manager speed=2 Update stored 2"},
         {"alpha=3", "speed=2"}},
        {"a change then a removal of the key: Delete first, the key stays with the new value",
         {{{"Manager-Data-Change", 3, 7}, {"Manager-Data-Remove", 0, std::string("speed")}}},
         {"manager speed=null Delete stored -", "manager speed=7 Update stored 7"},
         {"speed=7"}},
        {"a clear in the run reaches the store before the run's changes",
         {{{"Manager-Data-Change", 3, 1}, {"Manager-Data-Change", 4, 2}},
          {{"Manager-Data-Change", 4, 5}, {"Manager-Data-Clear", 0, 0}}},
         {"manager speed=1 Update stored 1", "manager mode=2 Update stored 2",
          "manager mode=null Delete stored 2", "manager speed=null Delete stored 1",
          "manager mode=5 Update stored 5"},
         {"mode=5"}},
        {"a new mark alone raises nothing and waits for the key's next change",
         {{{"Manager-Data-New", 3, 0}}, {{"Manager-Data-Change", 3, 1}}},
         {"manager speed=1 Insert stored 1"},
         {"speed=1"}},
        {"a delivery of another key takes the waiting mark with it",
         {{{"Manager-Data-New", 3, 0}}, {{"Manager-Data-Change", 4, 1}}, {{"Manager-Data-Change", 3, 2}}},
         {"manager mode=1 Update stored 1", "manager speed=2 Update stored 2"},
         {"mode=1", "speed=2"}},
        {"removing a key that is not stored still raises Delete; clearing an empty store raises nothing",
         {{{"Manager-Data-Remove", 0, std::string("ghost")}}, {{"Manager-Data-Clear", 0, 0}}},
         {"manager ghost=null Delete stored -"},
         {}},
        {"an unknown index drops the change; a later index does not bring it back",
         {{{"Manager-Data-Change", 9, 1}}, {Index("Manager", 0, "late", "9")}},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one session, so the store is emptied by hand while index tables and
        // waiting new marks carry over. A case that left a mark behind would turn the next case's
        // Update into an Insert.
        mp->managerData.clear();
        Process(indexes);
        // Cleared after the index run, so the log holds only what the case itself caused.
        log.clear();
        Process(c.runs);
        EXPECT_THAT(log, ElementsAreArray(c.events));
        EXPECT_THAT(Manager(), ElementsAreArray(c.store));
    }
}

TEST_F(SharedDataTest, AnIndexNamesItsFirstNameInTheOrderNamesWereAdded) {
    // The cases build on each other and must stay in this order. After the first, b and a both
    // have index 1. The second moves b away and back, and it is still first because its place
    // dates from when it was added. The third moves b to 2, which leaves a as the only name of 1.
    const struct {
        const char* why;
        Batch run;
        const char* expected;
    } cases[] = {
        {"two names of one index: the first added",
         {Index("Manager", 0, "b", "1"), Index("Manager", 0, "a", "1")},
         "b"},
        {"a renumbered first name keeps its place",
         {Index("Manager", 0, "b", "2"), Index("Manager", 0, "a", "1"), Index("Manager", 0, "b", "1")},
         "b"},
        {"a first name moved away hands the index to the next", {Index("Manager", 0, "b", "2")}, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Process(c.run);
        log.clear();
        Process(Batch{{"Manager-Data-Change", 1, 5}});
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], ::testing::StartsWith(std::string("manager ") + c.expected + "=5"));
    }
}

TEST_F(SharedDataTest, TheByNameEventGetsTheValueAndTheChangeType) {
    std::vector<std::string> byName;
    // The listener is bound to one key and gets no name with the value. The change of "other" in
    // the same run must therefore not reach it.
    mp->onManagerDataByName["speed"] += [&](NetValue value, DataChangeType type) {
        byName.push_back(ValueText(value) + " " + ChangeName(type));
    };
    // The new mark and the change arrive in one run and are merged into a single Insert with the
    // value 8.
    Process(Batch{Index("Manager", 0, "speed", "3"),
                  Index("Manager", 0, "other", "4"),
                  {"Manager-Data-New", 3, 0},
                  {"Manager-Data-Change", 3, 8},
                  {"Manager-Data-Change", 4, 1}});
    Process(Batch{{"Manager-Data-Remove", 0, std::string("speed")}});
    EXPECT_THAT(byName, ElementsAreArray({"8 Insert", "null Delete"}));
}

TEST_F(SharedDataTest, PlayerAndObjectDataReachTheirRolesInRunOrder) {
    // The log shows the instance ids on the right, not the server ids on the left. Server id 99
    // has no mapping and player 3 is not listed, so neither may appear in the log although both
    // have an index table.
    objects->instanceOfServerId = {{70, 700}, {71, 710}};
    players->listed = {1, 2};
    // Every table uses the same number 12, with different names behind it. Player 1 reads it as
    // hp, player 2 as armor and the manager as round.
    Process(Batch{Index("Player", 1, "hp", "12"), Index("Player", 2, "armor", "12"),
                  Index("Player", 3, "hp", "12"), Index("GameObject", 70, "fuel", "12"),
                  Index("GameObject", 71, "fuel", "12"), Index("GameObject", 99, "fuel", "12"),
                  Index("Manager", 0, "round", "12")});
    // Roles are served in a fixed order whatever the order in the run: the first case sends
    // manager, player, object and gets them back reversed. In the last case the remove names its
    // object by server id 70, while the clear carries the instance id 710 directly. The staged
    // hp=5 still arrives after hp was removed, as it waits for the end of the run.
    const struct {
        const char* why;
        Batch run;
        Names expected;
    } cases[] = {
        {"one index in several tables reaches each; objects, then players, then the manager",
         {{"Manager-Data-Change", 12, 1}, {"Player-Data-Change", 12, 2}, {"GameObject-Data-Change", 12, 3}},
         {"object 700 cache fuel=3", "object 710 cache fuel=3", "object deliver", "player 1 hp=2 Update",
          "player 2 armor=2 Update", "manager round=1 Update stored 1"}},
        {"players in the order of their first change",
         {{"Player-Data-New", 12, 0}, {"Player-Data-Change", 12, 4}},
         {"player 1 hp=4 Insert", "player 2 armor=4 Insert"}},
        {"object marks are posted, but only a change posts a delivery",
         {{"GameObject-Data-New", 12, 0}},
         {"object 700 new fuel", "object 710 new fuel"}},
        {"removals and clears go to the roles as they are read, before the run's changes",
         {{"Player-Data-Change", 12, 5},
          {"Player-Data-Remove", 1, std::string("hp")},
          {"Player-Data-Clear", 2, 0},
          {"GameObject-Data-Remove", 70, std::string("fuel")},
          {"GameObject-Data-Clear", 710, 0}},
         {"player 1 remove hp", "player 2 clear", "object server 70 remove fuel", "object 710 clear",
          "player 1 hp=5 Update", "player 2 armor=5 Update"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        log.clear();
        Process(c.run);
        EXPECT_THAT(log, ElementsAreArray(c.expected));
    }
}

// The index is kept for a player who is not listed yet, since 11 later finds the name hp without a
// new index command. The change to 10 is lost rather than held back: only 11 is delivered after
// the listing.
TEST_F(SharedDataTest, AnUnlistedPlayersTableExistsButItsChangesAreDroppedUntilListed) {
    Process(Batch{Index("Player", 4, "hp", "1")});
    Process(Batch{{"Player-Data-Change", 1, 10}});
    EXPECT_TRUE(log.empty());
    players->listed.insert(4);
    Process(Batch{{"Player-Data-Change", 1, 11}});
    EXPECT_THAT(log, ElementsAreArray({"player 4 hp=11 Update"}));
}

TEST_F(SharedDataTest, AMalformedIndexChangesNothingAndIsLoggedOnce) {
    Process(Batch{Index("Manager", 0, "speed", "3")});
    // Each value tries to move speed or name index 4 and must fail as a whole. 4294967299 is 2^32
    // + 3, so cutting it to 32 bits would quietly give the valid index 3.
    const struct {
        const char* why;
        NetValue value;
    } cases[] = {
        {"one text", Names{"speed"}},
        {"no decimal index", Names{"speed", "4x"}},
        {"a sign alone", Names{"speed", "-"}},
        {"beyond 32 bits", Names{"speed", "4294967299"}},
        {"an integer value", std::int32_t{4}},
        {"a name beyond the length limit", Names{std::string(5000, 'n'), "4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LogRecorder recorder;
        log.clear();
        // If the bad index had been accepted, the change of 4 would reach a name. With speed still
        // at 3, only the first change is delivered. The single error belongs to the index command,
        // so dropping the change of an unknown index is not logged as one.
        Process(Batch{{"Manager-Data-Index", 0, c.value},
                      {"Manager-Data-Change", 3, 1},
                      {"Manager-Data-Change", 4, 2}});
        EXPECT_THAT(log, ElementsAreArray({"manager speed=1 Update stored 1"}));
        EXPECT_EQ(recorder.errors.size(), 1u);
    }
}

TEST_F(SharedDataTest, TablesAreBoundedAndTheKnownNamesStillChange) {
    Batch run;
    // Fills the manager table to its limit with k0 at 0, k1 at 1 and so on. The numbers 9000 and
    // 9001 used next must lie outside this range.
    for (std::size_t i = 0; i < SharedDataIndex::MaxNames; ++i)
        run.push_back(Index("Manager", 0, "k" + std::to_string(i), std::to_string(i)));
    Process(run);
    {
        LogRecorder recorder;
        // A new name no longer fits and is logged, so the change of 9000 finds nothing. Moving k0
        // needs no additional entry and works even in a full table.
        Process(Batch{Index("Manager", 0, "extra", "9000"),
                      Index("Manager", 0, "k0", "9001"),
                      {"Manager-Data-Change", 9000, 1},
                      {"Manager-Data-Change", 9001, 2}});
        EXPECT_THAT(log, ElementsAreArray({"manager k0=2 Update stored 2"}));
        EXPECT_EQ(recorder.errors.size(), 1u) << "a full table";
    }
    // Player tables fill the names the server may make us keep in all.
    const std::size_t tables = SharedDataTables::MaxTotalNames / SharedDataIndex::MaxNames - 1;
    // The manager table already takes one share of the total, hence the - 1 above. With a total of
    // four full tables, for example, three players would be filled here.
    for (std::size_t player = 1; player <= tables; ++player) {
        run.clear();
        for (std::size_t i = 0; i < SharedDataIndex::MaxNames; ++i)
            run.push_back(Index("Player", std::int32_t(player), "k" + std::to_string(i), "1"));
        Process(run);
    }
    LogRecorder recorder;
    // Player 999 would need a new entry beyond the total and causes the one error. k1 of player 1
    // exists already, so its index may still change.
    Process(Batch{Index("Player", 999, "one-too-many", "1"), Index("Player", 1, "k1", "2")});
    EXPECT_EQ(recorder.errors.size(), 1u) << "all tables full";
    // The table is read directly here, and that needs the same lock the dispatcher takes.
    std::lock_guard guard(core().sessionLock);
    EXPECT_EQ(core().sharedData.playerDataVariableIndex.Find(1)->Find("k1"), 2) << "known names still change";
}

TEST_F(SharedDataTest, AnOrdinaryDisconnectEmptiesTheIndexTablesSoANewSessionsNamesCount) {
    // Both rounds give index 1 to "old", disconnect, and then give it to "new". After an ordinary
    // end the table is empty and "new" is the only name. After a network problem "old" is still
    // there and comes first, so the change is delivered under the old name.
    for (const bool networkProblem : {false, true}) {
        SCOPED_TRACE(networkProblem ? "network problem: the session may resume" : "ordinary disconnect");
        Process(Batch{Index("Manager", 0, "old", "1")});
        mp->Disconnect(networkProblem);
        (void)MainThreadQueue::Drain();
        server.Reset();  // both sides start the next connection with fresh codecs
        server.CommandBegin();
        log.clear();
        Process(Batch{Index("Manager", 0, "new", "1"), {"Manager-Data-Change", 1, 5}});
        ASSERT_EQ(log.size(), 1u);
        EXPECT_THAT(log[0], ::testing::StartsWith(networkProblem ? "manager old=5" : "manager new=5"));
        // Ends the round the ordinary way whichever kind was tested, so that no index is left for
        // the next one; the codec is reset to match.
        mp->Disconnect(false);
        server.Reset();
        server.CommandBegin();
    }
}

TEST_F(SharedDataTest, ChangesStagedForAnEndedConnectionNeverReachANewerOne) {
    Process(Batch{Index("Manager", 0, "speed", "3")});
    // Each connection has its own generation number, and staged changes are tagged with it.
    const std::uint64_t old = core().Generation();
    const std::string tcp = "tcp";
    const std::string name = "Manager-Data-Change";
    NetworkPackage& codec = *mp->tcpNetworkPackage;
    codec.Receive_Data = std::int32_t{9};
    // Calls the command step directly because CommandProcess would also run the end step. This
    // leaves speed=9 staged under the old generation with nothing to deliver it.
    SharedDataCommands::Command(core(), ServerCommand{tcp, codec, old, name, 3, codec.Receive_Data},
                                [this] { return mp->services(); });
    // The run ended with the connection, without its end step; the next connection's run ends.
    const std::uint64_t next = core().NextGeneration();
    // The end step of the newer generation must not pick up the change staged under the old one.
    // Draining afterwards would run a delivery if one had been posted.
    SharedDataCommands::RunEnded(core(), next);
    (void)MainThreadQueue::Drain();
    EXPECT_TRUE(log.empty());
}

// Runs handed in from a receive thread while the main thread drains and the setters' side reads
// the index table under the session lock.
TEST_F(SharedDataTest, RunsFromAReceiveThreadDeliverInOrder) {
    // Only index 1 is named before the thread starts; the names added later get indexes from 100
    // up, so "n" remains the sole name of 1.
    Process(Batch{Index("Manager", 0, "n", "1")});
    const int runs = 50;
    std::vector<std::vector<std::uint8_t>> packets;
    // Each packet holds one change and one new name, so the index table keeps growing while the
    // main thread looks at it. All packets are encoded beforehand, which keeps the server codec on
    // this thread alone.
    for (int i = 0; i < runs; ++i) {
        server.CommandAdd("Manager-Data-Change", 1, std::int32_t{i});
        server.CommandAdd("Manager-Data-Index", 0, Names{"n" + std::to_string(i), std::to_string(i + 100)});
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        packets.emplace_back(bytes.begin(), bytes.end());
    }
    // From here until the join only this thread uses the receiving codec; packets have to be
    // processed in the order they were encoded.
    std::thread receiver([&] {
        for (const auto& packet : packets) mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, packet);
    });
    std::size_t seen = 0;
    // The frames run by Pump are what deliver the posted events, so the log is written and read on
    // this thread and needs no lock. The table size does, since the receiver changes it meanwhile.
    ASSERT_TRUE(Pump([&] {
        std::lock_guard guard(core().sessionLock);
        seen = core().sharedData.managerDataVariableIndex.Size();
        return log.size() == static_cast<std::size_t>(runs);
    }));
    receiver.join();
    EXPECT_GE(seen, 1u);
    // Fifty runs give fifty events: changes are merged within a run but not across runs. The
    // stored value equals the event's value each time, so a later run has not overwritten the
    // store before the earlier event was raised.
    for (int i = 0; i < runs; ++i)
        EXPECT_EQ(log[i], "manager n=" + std::to_string(i) + " Update stored " + std::to_string(i));
}

}  // namespace
