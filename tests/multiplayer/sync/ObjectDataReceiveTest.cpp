/*
 * Plays the server's part: builds packets of object data commands, runs them through the session's
 * dispatcher and compares the library-wide events with what each object's mirror holds. An index
 * command first binds a number to a key of one object; later new and change commands carry only
 * that number, so nothing arrives for a number that was not bound. Removals name the object by
 * server id and key, clears by local instance id. The fixture keeps its index tables for the
 * length of one test, which the order of cases relies on.
 */
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataTables.h"
#include "tests/multiplayer/session/FakeSharedData.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;
using SessionTesting::ChangeName;
using SessionTesting::FakeServices;
using SessionTesting::ValueText;

namespace {

using Command = std::tuple<std::string, std::int32_t, NetValue>;
using Packet = std::vector<Command>;
using Lines = std::vector<std::string>;

// Key and index travel together as two texts, so the receiver has to parse the number. Index(40,
// "Light", "12") binds 12 to Light of the truck, and a later change puts 12 where this command
// puts the server id.
Command Index(std::int32_t serverId, std::string key, std::string index) {
    return {"GameObject-Data-Index", serverId, std::vector<std::string>{std::move(key), std::move(index)}};
}

// Two registered objects known to the server as 40 and 41; packets go through the dispatcher and
// every library-wide event lands in one log with what the mirror holds at that moment.
class ObjectDataReceiveTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        mp->AttachServices(std::make_shared<FakeServices>());
        truck = MakeObject("Truck");
        trailer = MakeObject("Trailer");
        layer->MapServerId(40, truck->instanceId);
        layer->MapServerId(41, trailer->instanceId);
        // The text after "held" is the mirror at the moment of the event. It shows the order
        // inside the receiver: an update is stored before its event, while a clear raises Delete
        // with the old value still held.
        mp->onGameObjectDataAll +=
            [this](Ref<NetworkObject> o, std::string key, NetValue value, DataChangeType t) {
                log.push_back(o->gameObject()->name() + " " + key + "=" + ValueText(value) + " " +
                              ChangeName(t) + " held " +
                              (o->GameObjectDataCheck(key) ? ValueText(o->GameObjectDataGet(key)) : "-"));
            };
    }
    // Sends all commands as one packet, which matters because changes are merged per packet.
    // Draining the main thread queue runs the work the dispatcher left for that thread, so the log
    // is complete on return.
    void Process(const Packet& packet) {
        for (const auto& [name, id, value] : packet) server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        (void)MainThreadQueue::Drain();
    }
    // Empties the log as it returns it, so each expectation covers only the packets since the last
    // call.
    Lines Take() { return std::exchange(log, {}); }
    SessionCore& core() { return mp->session().core(); }

    NetworkPackage server;
    Ref<NetworkObject> truck;
    Ref<NetworkObject> trailer;
    Lines log;
};

TEST_F(ObjectDataReceiveTest, CommandSequencesReachTheMirrorWithTheirEvents) {
    // Insert or Update depends on a preceding new command, not on the mirror: in the second case
    // Light is not held, yet its change is an Update. The last case uses index 77 because 12 is
    // still bound from the earlier cases.
    const struct {
        const char* why;
        std::vector<Packet> packets;
        Lines events;
    } cases[] = {
        {"new and change in one packet: Insert; a later change alone: Update",
         {{Index(40, "Light", "12"), {"GameObject-Data-New", 12, 0}, {"GameObject-Data-Change", 12, true}},
          {{"GameObject-Data-Change", 12, false}}},
         {"Truck Light=true Insert held true", "Truck Light=false Update held false"}},
        {"two changes of a key in one packet: one event with the second value",
         {{Index(40, "Light", "12"), {"GameObject-Data-Change", 12, 1}, {"GameObject-Data-Change", 12, 2}}},
         {"Truck Light=2 Update held 2"}},
        {"a removal raises Delete whether or not the key is held",
         {{{"GameObject-Data-Remove", 40, std::string("Horn")}}},
         {"Truck Horn=null Delete held -"}},
        {"a clear by local instance id deletes every held key",
         {{Index(40, "Light", "12"),
           Index(40, "Horn", "13"),
           {"GameObject-Data-Change", 12, 1},
           {"GameObject-Data-Change", 13, 2}},
          {{"GameObject-Data-Clear", -1, true}}},
         {"Truck Light=1 Update held 1", "Truck Horn=2 Update held 2", "Truck Light=null Delete held 1",
          "Truck Horn=null Delete held 2"}},
        {"unknown server ids, indexes and instance ids are dropped",
         {{Index(99, "Light", "12"),
           {"GameObject-Data-Change", 77, 1},
           {"GameObject-Data-Remove", 99, std::string("Light")},
           {"GameObject-Data-Clear", 123456, true}}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        for (const Packet& packet : c.packets) {
            Packet sent = packet;
            // The truck's instance id is known only at run time, so -1 in the table holds its
            // place and is replaced in a copy of the packet.
            for (auto& [name, id, value] : sent) {
                if (name == "GameObject-Data-Clear" && id == -1) id = truck->instanceId;
            }
            Process(sent);
        }
        EXPECT_EQ(Take(), c.events);
        // Clears the values but not the index bindings, which later cases announce again.
        truck->gameObjectData.clear();
    }
}

TEST_F(ObjectDataReceiveTest, TwoObjectsSharingAnIndexBothReceiveTheChange) {
    Process({Index(40, "Light", "12"), Index(41, "Lamp", "12")});
    Process({{"GameObject-Data-New", 12, 0}, {"GameObject-Data-Change", 12, 7}});
    EXPECT_EQ(Take(), (Lines{"Truck Light=7 Insert held 7", "Trailer Lamp=7 Insert held 7"}));

    // A key that takes another index leaves the old one's holders.
    Process({Index(40, "Light", "20"), {"GameObject-Data-Change", 12, 8}});
    // Light now listens to 20, so the change of 12 reaches the trailer alone.
    EXPECT_EQ(Take(), (Lines{"Trailer Lamp=8 Update held 8"}));

    // A destroyed object's table goes with it; the other object still receives.
    const std::int32_t trailerId = trailer->instanceId;
    // Destroy takes effect during the following frame, and the id has to be read beforehand to
    // look up the table afterwards.
    GameObject::Destroy(trailer->gameObject());
    Frame();
    {
        // The tables are guarded by sessionLock. The block releases it before Process sends the
        // dispatcher back to the same tables.
        std::lock_guard guard(core().sessionLock);
        EXPECT_EQ(core().sharedData.gameObjectDataVariableIndex.Find(trailerId), nullptr);
        // The truck moved to 20 and the trailer is gone, so 12 has no holder left and its entry
        // must be removed, not kept empty.
        EXPECT_FALSE(core().sharedData.gameObjectDataHolders.contains(12));
    }
    Process({{"GameObject-Data-Change", 12, 9}, {"GameObject-Data-Change", 20, 3}});
    EXPECT_EQ(Take(), (Lines{"Truck Light=3 Update held 3"}));
}

TEST_F(ObjectDataReceiveTest, AMalformedIndexIsSkippedWithOneErrorAndThePacketGoesOn) {
    // 4294967308 is 2^32 + 12, so a parser that merely cut it to 32 bits would accept it as 12.
    // "12x" likewise catches one that stops at the first non-digit.
    const struct {
        const char* why;
        NetValue value;
    } cases[] = {
        {"not a number", std::vector<std::string>{"Light", "twelve"}},
        {"trailing text", std::vector<std::string>{"Light", "12x"}},
        {"beyond 32 bits", std::vector<std::string>{"Light", "4294967308"}},
        {"empty", std::vector<std::string>{"Light", ""}},
        {"a key beyond the limit",
         std::vector<std::string>{std::string(SharedDataTables::MaxNameLength + 1, 'k'), "12"}},
        {"no index at all", std::vector<std::string>{"Light"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        LogRecorder recorder;
        // The bad command comes first, so the Horn event proves that the rest of the packet was
        // still handled.
        Process({{"GameObject-Data-Index", 40, c.value},
                 Index(40, "Horn", "13"),
                 {"GameObject-Data-Change", 13, 1}});
        EXPECT_EQ(recorder.errors.size(), 1u);
        EXPECT_EQ(Take(), (Lines{"Truck Horn=1 Update held 1"}));
        std::lock_guard guard(core().sessionLock);
        // The table exists because Horn was bound in the same packet; only Light must be absent
        // from it.
        const SharedDataIndex* table = core().sharedData.gameObjectDataVariableIndex.Find(truck->instanceId);
        ASSERT_NE(table, nullptr);
        EXPECT_FALSE(table->Find("Light"));
    }
}

}  // namespace
