/*
 * Checks the shared data of a session: manager data, which belongs to the session, and player
 * data, which belongs to a player's record. Setting a value changes the local store and queues
 * commands, which the tests take from the queue as text lines. Server commands are packed into a
 * package and processed as if received, and the events they raise are written to a log together
 * with the value stored at that moment. Other tests cover who may change what, typed reads with
 * defaults, enum conversion, and access from a second thread.
 */
#include "multiplayer/services/SharedData.h"

#include "engine/scene/Reflection.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/services/ServicesSession.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCore.h"
#include "tests/support/EngineTestSupport.h"

#include <gmock/gmock.h>

#include <atomic>
#include <thread>

using namespace Orvex::MP;
using ::testing::ElementsAreArray;
using Json = nlohmann::json;

namespace {

using Names = std::vector<std::string>;

// Gives a value as text for comparisons. A number and a string with the same digits look alike
// here, and a type not handled above prints the name of its type.
std::string Text(const NetValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (std::holds_alternative<std::monostate>(value)) return "null";
    return std::string(VariableDetectType(value));
}
// Keeps the order of the store, so comparing two results also compares the order of their keys.
Names Lines(const SharedValues::Store& store) {
    Names lines;
    for (const auto& [key, value] : store) lines.push_back(key + "=" + Text(value));
    return lines;
}
const char* Kind(DataChangeType type) {
    return type == DataChangeType::Insert ? "Insert" : type == DataChangeType::Update ? "Update" : "Delete";
}

// A component with its services session and shared data; this device is player 7 ("me"), with
// player 3 ("ana") listed too. Server commands are handed to the dispatcher on the main thread.
class SharedDataTest : public EngineTest {
protected:
    // The components must exist before the session is attached, and the session before the shared
    // data that uses it. The local id 7 is set before the record with that id is added. The
    // listeners come last, after a frame has run, so that the log starts with the changes a test
    // makes.
    void SetUp() override {
        EngineTest::SetUp();
        const Ref<GameObject> object = GameObject::Create("Multiplayer");
        mp = object->AddComponent<MultiPlayer>();
        client = object->AddComponent<ServicesClient>();
        session = ServicesSession::Attach(*mp, *client);
        shared = SharedData::Attach(*mp, session);
        mp->playerInfo.SetId("me");
        mp->playerInfo.playerServerId = 7;
        session->UpdatePlayerInfo(7, {{"clientId", "me"}, {"serverId", 7}}, false);
        session->UpdatePlayerInfo(3, {{"clientId", "ana"}, {"serverId", 3}}, false);
        Frame();
        session->events.onPlayerDataAll +=
            [this](PlayerEvents::Player p, std::string key, NetValue value, DataChangeType type) {
                // Reads the store from inside the event, so the log shows whether the value was
                // written before or after the event ran.
                log.push_back("all " + p->playerId + " " + key + "=" + Text(value) + " " + Kind(type) +
                              " stored " + Text(shared->PlayerDataGet(*p, key)));
            };
        // Registers an entry for the key "hp" alone. Other keys, such as "armor", reach just the
        // listener for all keys, which shows in the expected logs.
        session->events.onPlayerDataByName.emplace_back(
            "hp", Action<PlayerEvents::Player, NetValue, DataChangeType>());
        session->events.onPlayerDataByName.back().second +=
            [this](PlayerEvents::Player p, NetValue value, DataChangeType type) {
                log.push_back("hp " + p->playerId + " " + Text(value) + " " + Kind(type));
            };
    }
    void TearDown() override {
        // Released in the reverse order of attaching, and before the engine the components live in
        // is shut down.
        shared.reset();
        session.reset();
        EngineTest::TearDown();
    }
    // Gives null for an id that is not listed, and callers dereference the result directly, so
    // they ask for 3 and 7 alone. It walks the list without a lock, so no other thread may be
    // changing the list meanwhile.
    std::shared_ptr<PlayerInfo> Record(std::int32_t id) {
        for (const auto& [key, player] : mp->playerList)
            if (key == id) return player;
        return nullptr;
    }
    // The commands queued for the next TCP packet, as "name id value", taken from the queue.
    Names Sent() {
        Names lines;
        for (const auto& entry : mp->session().core().tcpQueue.TakeAll())
            lines.push_back(entry.command + " " + std::to_string(entry.objectId) + " " + Text(entry.value));
        return lines;
    }
    // Packs all the given commands into one package and hands its bytes to the session under the
    // name "tcp", so they take the processing path of received data instead of calling a handler
    // directly.
    void Receive(const std::vector<std::tuple<std::string, std::int32_t, NetValue>>& run) {
        for (const auto& [name, id, value] : run) server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // Sets the three flags on which the right to change shared data depends in these tests.
    void Ready(bool manager, bool owner, bool ready) {
        mp->gameManager = manager;
        mp->sessionOwner = owner;
        mp->networkInfo.playerReady = ready;
    }

    Ref<MultiPlayer> mp;
    Ref<ServicesClient> client;
    std::shared_ptr<ServicesSession> session;
    std::shared_ptr<SharedData> shared;
    NetworkPackage server;
    Names log;
};

TEST_F(SharedDataTest, ManagerDataChangesOnlyWithThePrivilegeOnceReady) {
    const struct {
        // Being manager or owner is needed, and so is being ready: either one alone is refused.
        bool manager, owner, ready, allowed;
    } cases[] = {
        {false, false, true, false}, {false, true, false, false}, {true, false, false, false},
        {false, true, true, true},   {true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "manager " << c.manager << " owner " << c.owner << " ready " << c.ready);
        // Filled again for each row, because an allowed row ends with the data cleared.
        mp->managerData = {{"kept", 1}};
        Ready(c.manager, c.owner, c.ready);
        EXPECT_EQ(shared->ManagerDataCheckPrivilege(), c.allowed);
        EXPECT_EQ(shared->ManagerDataSet("speed", 5), c.allowed);
        EXPECT_EQ(shared->ManagerDataRemove("kept"), c.allowed);
        EXPECT_EQ(shared->ManagerDataClear(), c.allowed);
        // Manager data is emptied locally at once. In a refused row the kept entry must survive
        // all three calls, and nothing may be queued.
        EXPECT_EQ(mp->managerData.empty(), c.allowed);
        EXPECT_EQ(Sent().empty(), !c.allowed);
    }
}

// A value is sent by index once the server has announced one for its name. Before that, the name
// goes out first and the value follows with index 0.
TEST_F(SharedDataTest, SetsQueueTheNameUntilTheServerHasAnnouncedItsIndex) {
    Ready(true, false, true);
    EXPECT_TRUE(shared->ManagerDataSet("speed", 5));
    EXPECT_TRUE(shared->PlayerDataSet("hp", 9));
    EXPECT_THAT(Sent(), ElementsAreArray({"Manager-Data-Name 0 speed", "Manager-Data-Value 0 5",
                                          "Player-Data-Name 7 hp", "Player-Data-Value 0 9"}));
    // An announcement carries the name and its index as text. For player data it also names the
    // player, so the same key "hp" has index 12 for player 7 and 13 for player 3.
    Receive({{"Manager-Data-Index", 0, Names{"speed", "7"}},
             {"Player-Data-Index", 7, Names{"hp", "12"}},
             {"Player-Data-Index", 3, Names{"hp", "13"}}});
    EXPECT_TRUE(shared->ManagerDataSet("speed", 5));
    EXPECT_TRUE(shared->ManagerDataSet("speed", 5));  // no change test: sent again
    EXPECT_TRUE(shared->PlayerDataSet("hp", 9));
    EXPECT_TRUE(shared->PlayerDataSet(*Record(3), "hp", 1));
    // No index was announced for "armor", so this one falls back to sending the name and then the
    // value with index 0.
    EXPECT_TRUE(shared->PlayerDataSet(*Record(3), "armor", 2));
    EXPECT_THAT(Sent(), ElementsAreArray({"Manager-Data-Value 7 5", "Manager-Data-Value 7 5",
                                          "Player-Data-Value 12 9", "Player-Data-Value 13 1",
                                          "Player-Data-Name 3 armor", "Player-Data-Value 0 2"}));
    // The values can be read back without any reply from the server, because a set writes the
    // local store right away.
    EXPECT_EQ(shared->ManagerDataGet<int>("speed"), 5);
    EXPECT_EQ(shared->PlayerDataGet<int>("hp"), 9);
    EXPECT_EQ(shared->PlayerDataGet<int>(*Record(3), "armor"), 2);
    EXPECT_TRUE(shared->PlayerDataRemove("hp"));
    // Removing a key that is already gone returns false and queues nothing, which is why the list
    // below has a single remove for each key.
    EXPECT_FALSE(shared->PlayerDataRemove("hp"));
    // A clear is sent and reports success even though the one key set here for this player has
    // just been removed.
    EXPECT_TRUE(shared->PlayerDataClear());
    EXPECT_TRUE(shared->ManagerDataRemove("speed"));
    EXPECT_FALSE(shared->ManagerDataRemove("speed"));
    EXPECT_THAT(Sent(), ElementsAreArray({"Player-Data-Remove 7 hp", "Player-Data-Clear 7 true",
                                          "Manager-Data-Remove 0 speed"}));
}

// Players may change their own record; the manager and the owner may change any record tried here.
// The ready flag is false in every row, so unlike manager data this does not depend on it.
TEST_F(SharedDataTest, ARecordChangesForTheManagerTheOwnerOrItsOwnPlayer) {
    const struct {
        bool manager, owner;
        std::int32_t record;
        bool allowed;
    } cases[] = {
        {false, false, 7, true}, {false, false, 3, false}, {true, false, 3, true}, {false, true, 3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "record " << c.record << " manager " << c.manager << " owner " << c.owner);
        Ready(c.manager, c.owner, false);
        PlayerInfo& record = *Record(c.record);
        // Resets the record, because an allowed row adds "y" and removes "x".
        record.playerData = {{"x", 1}};
        EXPECT_EQ(shared->PlayerDataCheckPrivilege(record), c.allowed);
        EXPECT_EQ(shared->PlayerDataSet(record, "y", 2), c.allowed);
        EXPECT_EQ(shared->PlayerDataRemove(record, "x"), c.allowed);
        EXPECT_EQ(shared->PlayerDataClear(record), c.allowed);
        // In an allowed row "y" is still there after the clear, because clearing a record leaves
        // its store alone until the server's own clear arrives.
        EXPECT_EQ(shared->PlayerDataCheck(record, "y"), c.allowed);
        EXPECT_EQ(Sent().empty(), !c.allowed);
    }
}

TEST_F(SharedDataTest, AClearOfARecordWaitsForTheServersClear) {
    Ready(false, true, true);
    PlayerInfo& ana = *Record(3);
    ana.playerData = {{"hp", 4}, {"armor", 2}};
    EXPECT_TRUE(shared->PlayerDataClear(ana));
    // Both entries are still in place: so far the clear has only been requested.
    EXPECT_EQ(ana.playerData.size(), 2u);
    Receive({{"Player-Data-Clear", 3, true}});
    // When the server's clear arrives, the event for the name runs before the one for all keys.
    // The old values 4 and 2 can still be read during the events, and the store is empty
    // afterwards.
    EXPECT_THAT(log, ElementsAreArray({"hp ana null Delete", "all ana hp=null Delete stored 4",
                                       "all ana armor=null Delete stored 2"}));
    EXPECT_TRUE(ana.playerData.empty());
}

TEST_F(SharedDataTest, ReceivedPlayerDataWritesTheStoreBeforeItsEventsAndMirrorsTheLocalPlayer) {
    // The marked key "hp" is reported as Insert, the unmarked "armor" as Update.
    SharedDataCache batch;
    batch.Set(0, "hp", 10);
    batch.Set(1, "armor", 3);
    batch.Mark("hp");
    shared->DeliverPlayerData(*mp, 7, batch);
    shared->DeliverPlayerData(*mp, 3, batch);
    shared->DeliverPlayerData(*mp, 99, batch);  // not listed: nothing
    // The stored value already equals the new one inside the event, so the store is written first.
    // Player 99 leaves no trace in the log.
    EXPECT_THAT(log, ElementsAreArray({"hp me 10 Insert", "all me hp=10 Insert stored 10",
                                       "all me armor=3 Update stored 3", "hp ana 10 Insert",
                                       "all ana hp=10 Insert stored 10", "all ana armor=3 Update stored 3"}));
    EXPECT_EQ(shared->PlayerDataGet<int>("armor"), 3) << "the local mirror";
    // The session keeps a copy of the local player's data, which must match the record of player 7
    // in content and order.
    EXPECT_EQ(Lines(session->playerData), Lines(Record(7)->playerData));
    log.clear();
    Receive({{"Player-Data-Remove", 7, std::string("hp")}, {"Player-Data-Remove", 99, std::string("hp")}});
    // For a removal the order is the other way round: the event still finds 10 in the store, and
    // the key is gone afterwards.
    EXPECT_THAT(log, ElementsAreArray({"hp me null Delete", "all me hp=null Delete stored 10"}));
    EXPECT_FALSE(shared->PlayerDataCheck("hp"));
    EXPECT_FALSE(shared->PlayerDataCheck(*Record(7), "hp"));
    // The removal named player 7, so the same key of player 3 must remain.
    EXPECT_TRUE(shared->PlayerDataCheck(*Record(3), "hp"));
}

TEST_F(SharedDataTest, ReadersNeverThrowAndGiveTheirDefaults) {
    // Each entry is awkward to read as some other type: text that is no number, a number with
    // spaces around it, a fraction halfway between two integers, an upper case flag, a null, and a
    // number too large for one byte.
    mp->managerData = {{"text", std::string("abc")},
                       {"number", std::string(" 42 ")},
                       {"half", 2.5f},
                       {"flag", std::string("TRUE")},
                       {"null", NetValue{}},
                       {"big", 300}};
    EXPECT_EQ(std::get<bool>(shared->ManagerDataGet("missing")), false) << "a boxed false";
    EXPECT_EQ(shared->ManagerDataGet<int>("missing"), 0);
    EXPECT_EQ(shared->ManagerDataGet<int>("text"), 0);
    // Spaces around the digits are ignored when reading a number, while reading the same entry as
    // a string further down returns it unchanged.
    EXPECT_EQ(shared->ManagerDataGet<int>("number"), 42);
    EXPECT_EQ(shared->ManagerDataGet<int>("half"), 2) << "half to even";
    // 300 does not fit in 0 to 255. The reader gives the default 0, not the wrapped value 44.
    EXPECT_EQ(shared->ManagerDataGet<std::uint8_t>("big"), 0) << "out of range";
    EXPECT_TRUE(shared->ManagerDataGet<bool>("flag"));
    EXPECT_EQ(shared->ManagerDataGet<std::string>("number"), " 42 ");
    EXPECT_EQ(shared->ManagerDataGet<Vector3>("text"), Vector3());
    EXPECT_EQ(shared->ManagerDataGetType("null"), std::nullopt);
    EXPECT_EQ(shared->ManagerDataGetType("half"), ValueType::Float);
    NetValue data = 5;
    std::optional<ValueType> type = ValueType::Int;
    // This form reports whether the key exists. For a missing key it leaves both output arguments
    // as they were.
    EXPECT_FALSE(shared->ManagerDataGet("missing", data, type));
    EXPECT_EQ(std::get<std::int32_t>(data), 5) << "untouched";
    // A key that holds null does exist, so the call succeeds, but it has no type.
    EXPECT_TRUE(shared->ManagerDataGet("null", data, type));
    EXPECT_EQ(type, std::nullopt);
    EXPECT_EQ(std::get<bool>(shared->PlayerDataGet("missing")), false);
}

TEST_F(SharedDataTest, GetEnumReportsAnInvalidValueAsAResult) {
    // The registry is shared by the whole process, so the enum is added only if nothing has
    // registered it yet.
    if (!TypeRegistry::Global().FindEnum(typeid(DataChangeType))) {
        TypeRegistry::Global()
            .Enum<DataChangeType>("Orvex.MP.DataChangeType")
            .Value("Insert", DataChangeType::Insert)
            .Value("Update", DataChangeType::Update)
            .Value("Delete", DataChangeType::Delete);
    }
    const struct {
        NetValue value;
        std::optional<DataChangeType> expected;
    } cases[] = {{std::string("Update"), DataChangeType::Update},
                 {1, DataChangeType::Update},
                 {1, DataChangeType::Update},  // from the cache
                 {std::string("update"), std::nullopt},
                 {5, std::nullopt},
                 {std::string("1"), std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Text(c.value));
        const Result<DataChangeType> found = SharedValues::GetEnum<DataChangeType>(c.value);
        ASSERT_EQ(found.Ok(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found.Value(), *c.expected);
        }
    }
    // The message names the offending value and the enum without its namespace.
    EXPECT_EQ(SharedValues::GetEnum<DataChangeType>(5).Error(),
              "Invalid value '5' for enum type 'DataChangeType'");
}

// The receive thread asks for listed players while player updates arrive and the main thread reads
// and writes the players' data.
TEST_F(SharedDataTest, TheProcessingThreadReadsThePlayerListUnderTheSessionLock) {
    const std::shared_ptr<PlayerInfo> me = Record(7);  // the list itself is read under the lock only
    std::atomic<bool> stop{false};
    std::thread receiver([&] {
        // The ids cycle through 100 to 149, so the first rounds add players to the list and later
        // ones update them. Players 3 and 7 are not touched by these updates.
        for (int i = 0; !stop; ++i) {
            session->UpdatePlayerInfo(100 + i % 50, {{"clientId", "p" + std::to_string(i)}}, false);
            (void)shared->PlayerListed(3);
        }
    });
    // The loop uses checks that do not leave the test on failure. Returning before the join would
    // destroy a running thread object, which ends the whole process.
    for (int i = 0; i < 200; ++i) {
        // Works through the pointer fetched before the thread started, so the main thread does not
        // walk the list while it is changing.
        EXPECT_TRUE(shared->PlayerDataSet(*me, "n", i));
        EXPECT_EQ(shared->PlayerDataGet<int>(*me, "n"), i);
    }
    stop = true;
    // Joined before the last frame, so no further updates can arrive while that frame runs.
    receiver.join();
    Frame();
}

}  // namespace
