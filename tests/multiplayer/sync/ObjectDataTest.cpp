/*
 * Covers both directions of an object's key and value data. Outgoing changes are checked for
 * permission, stored in the object's mirror and either queued for the server or kept pending until
 * object and player are ready, when GameObjectDataPendingProcess sends what is left of them.
 * Incoming changes are driven straight through ObjectDataDelivery, which caches them per object
 * and, on DeliverChanges, updates the mirror and raises the events in a fixed order. The readers
 * between the two halves are checked for their fallbacks.
 */
#include "multiplayer/sync/ObjectDataDelivery.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataTables.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;

namespace {

// What was queued, as "command objectId value" lines.
std::string Line(const Queued& q) {
    // A value of another type, a float for instance, leaves the last part of the line blank.
    std::string value;
    if (const auto* s = std::get_if<std::string>(&q.value)) value = *s;
    if (const auto* i = std::get_if<std::int32_t>(&q.value)) value = std::to_string(*i);
    if (const auto* b = std::get_if<bool>(&q.value)) value = *b ? "true" : "false";
    return q.command + " " + std::to_string(q.objectId) + " " + value;
}

// A local player "me" who owns `own`; `other` belongs to another player.
class ObjectDataTest : public SyncTest {
protected:
    // Ownership is decided by comparing playerClientId with the local player's id, so the id is
    // set before the objects are given their owners.
    void SetUp() override {
        SyncTest::SetUp();
        mp->playerInfo.SetId(std::string("me"));
        own = MakeObject("Truck");
        own->playerClientId = "me";
        own->objectClientId = own->instanceId;
        other = MakeObject("Other");
        other->playerClientId = "someone";
    }
    // Takes the queued commands out as well as listing them, so a second call shows only what was
    // queued since. Some tests call it just to empty the queue.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const Queued& q : TakeTcp()) lines.push_back(Line(q));
        return lines;
    }
    std::string Id(const Ref<NetworkObject>& object) const { return std::to_string(object->instanceId); }
    // Writes the index directly into the session's table, in place of a packet from the server.
    // FindOrAdd is needed because the object has no table before its first index, and the lock
    // because the session guards this data with it.
    void AnnounceIndex(const Ref<NetworkObject>& object, const std::string& key, std::int32_t index) {
        SessionCore& core = mp->session().core();
        std::lock_guard guard(core.sessionLock);
        core.sharedData.gameObjectDataVariableIndex.FindOrAdd(object->instanceId)->Set(key, index);
    }

    Ref<NetworkObject> own;
    Ref<NetworkObject> other;
};

TEST_F(ObjectDataTest, ChangesNeedOwnershipOrTheManagerOrTheSessionOwner) {
    const struct {
        const char* why;
        bool ownObject, gameManager, sessionOwner, allowed;
    } cases[] = {
        {"own object", true, false, false, true},
        {"another player's object", false, false, false, false},
        {"another player's object, game manager", false, true, false, true},
        {"another player's object, session owner", false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        mp->gameManager = c.gameManager;
        mp->sessionOwner = c.sessionOwner;
        NetworkObject& object = *(c.ownObject ? own : other);
        // A ready object queues its changes at once, so the empty queue expected for a refused
        // change is a real check and not a matter of waiting.
        object.ready = true;
        object.gameObjectData.clear();
        // The order matters: removal succeeds only for a held key, so it needs the set before it.
        // The clear then runs on an empty mirror and still counts as allowed.
        EXPECT_EQ(object.GameObjectDataSet("Light", true), c.allowed);
        EXPECT_EQ(object.GameObjectDataCheck("Light"), c.allowed);
        EXPECT_EQ(object.GameObjectDataRemove("Light"), c.allowed);
        EXPECT_EQ(object.GameObjectDataClear(), c.allowed);
        if (!c.allowed) {
            EXPECT_TRUE(Lines().empty());
        }
        // Drops the commands of an allowed case, which would otherwise show up in the emptiness
        // check of the next refused one.
        Lines();
    }
}

TEST_F(ObjectDataTest, ReadySetsSendTheNameUntilTheServerAnnouncesTheIndex) {
    own->ready = true;
    EXPECT_TRUE(own->GameObjectDataSet("Light", true));
    // Without an index the value cannot say which key it belongs to, so the name goes out first
    // and the value follows with 0. The two must stay adjacent and in this order.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GameObject-Data-Name " + Id(own) + " Light",
                                                 "GameObject-Data-Value 0 true"}));
    AnnounceIndex(own, "Light", 12);
    EXPECT_TRUE(own->GameObjectDataSet("Light", false));
    // Once 12 is known, the value alone is enough.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GameObject-Data-Value 12 false"}));

    EXPECT_TRUE(own->GameObjectDataRemove("Light"));
    EXPECT_FALSE(own->GameObjectDataRemove("Light"));  // no longer held: nothing sent
    // The clear is sent even though the mirror is already empty, unlike the removal of a key that
    // is not held.
    EXPECT_TRUE(own->GameObjectDataClear());
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GameObject-Data-Remove " + Id(own) + " Light",
                                                 "GameObject-Data-Clear " + Id(own) + " true"}));
}

TEST_F(ObjectDataTest, ChangesBeforeReadyAreSentOnceWhenTheObjectBecomesReady) {
    using Step = std::function<void(NetworkObject&)>;
    const Step setA1 = [](NetworkObject& o) { o.GameObjectDataSet("A", 1); };
    const Step setA2 = [](NetworkObject& o) { o.GameObjectDataSet("A", 2); };
    const Step setA3 = [](NetworkObject& o) { o.GameObjectDataSet("A", 3); };
    const Step setB = [](NetworkObject& o) { o.GameObjectDataSet("B", 7); };
    const Step removeA = [](NetworkObject& o) { o.GameObjectDataRemove("A"); };
    const Step clear = [](NetworkObject& o) { o.GameObjectDataClear(); };
    const std::string id = Id(own);
    // Pending changes are merged, not replayed. Three sets of A leave only the value 3, and a
    // removal before sending cancels the set without leaving a command of its own. A clear
    // discards the earlier A and is sent ahead of B, since sent after it the clear would wipe B as
    // well.
    const struct {
        const char* why;
        std::vector<Step> steps;
        std::vector<std::string> sent;
        std::vector<std::string> held;
    } cases[] = {
        {"three sets of a key: one name and the last value",
         {setA1, setA2, setA3},
         {"GameObject-Data-Name " + id + " A", "GameObject-Data-Value 0 3"},
         {"A"}},
        {"set, clear, set: the clear first, then only the later key",
         {setA1, clear, setB},
         {"GameObject-Data-Clear " + id + " true", "GameObject-Data-Name " + id + " B",
          "GameObject-Data-Value 0 7"},
         {"B"}},
        {"set then remove: nothing about the key", {setA1, removeA}, {}, {}},
        {"remove then set again: the set is sent",
         {setA1, removeA, setA2},
         {"GameObject-Data-Name " + id + " A", "GameObject-Data-Value 0 2"},
         {"A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        NetworkObject& object = *own;
        // All cases share one object, so its readiness, mirror, pending keys and pending clear are
        // put back each time. A leftover clear flag would add a command to the next case.
        object.ready = false;
        object.gameObjectData.clear();
        object.gameObjectDataPending.clear();
        object.gameObjectDataPendingClear = false;
        for (const Step& step : c.steps) step(object);
        EXPECT_TRUE(Lines().empty());  // nothing leaves before ready
        object.ready = true;
        object.GameObjectDataPendingProcess();
        EXPECT_EQ(Lines(), c.sent);
        std::vector<std::string> held;
        // The mirror changes immediately, before anything is sent, so local readers already see
        // the final state.
        for (const auto& entry : object.gameObjectData) held.push_back(entry.first);
        EXPECT_EQ(held, c.held);
        EXPECT_TRUE(object.gameObjectDataPending.empty());
        EXPECT_FALSE(object.gameObjectDataPendingClear);
        object.GameObjectDataPendingProcess();  // a second run sends nothing again
        EXPECT_TRUE(Lines().empty());
    }
}

TEST_F(ObjectDataTest, ChangesWhileThePlayerIsNotAcceptedStayPendingDespiteReady) {
    own->ready = true;
    // Sending needs both the object's ready flag and an accepted player. With only the first, the
    // change is stored locally and waits.
    mp->networkInfo.playerReady = false;  // for example after a disconnect
    EXPECT_TRUE(own->GameObjectDataSet("Horn", true));
    EXPECT_TRUE(Lines().empty());
    ASSERT_EQ(own->gameObjectDataPending.size(), 1u);
    mp->networkInfo.playerReady = true;
    // Sends the waiting change; the test triggers this step itself after accepting the player.
    own->GameObjectDataPendingProcess();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"GameObject-Data-Name " + Id(own) + " Horn",
                                                 "GameObject-Data-Value 0 true"}));
}

TEST_F(ObjectDataTest, ReadersNeverFailAndFallBackToDefaults) {
    // Three kinds of entry: a text that is no number, a text that is one, and a key that is held
    // with a null value.
    own->gameObjectData = {
        {"Name", std::string("truck")}, {"Speed", std::string("42")}, {"Null", NetValue{}}};
    EXPECT_EQ(std::get<bool>(own->GameObjectDataGet("Missing")), false);  // a boxed false, not null
    EXPECT_EQ(own->GameObjectDataGet<std::int32_t>("Name"), 0);           // a text that is no number
    EXPECT_EQ(own->GameObjectDataGet<std::int32_t>("Speed"), 42);
    EXPECT_EQ(own->GameObjectDataGet<std::string>("Missing"), "");
    EXPECT_EQ(own->GameObjectDataGet<float>("Null"), 0.0f);
    EXPECT_EQ(own->GameObjectDataGetType("Name"), ValueType::String);
    EXPECT_FALSE(own->GameObjectDataGetType("Null"));
    EXPECT_FALSE(own->GameObjectDataGetType("Missing"));

    NetValue data = 5;
    std::optional<ValueType> type = ValueType::Int;
    // The result says whether the key is held, and the type says whether it has a value. A key
    // that is not held returns false and leaves the caller's data alone, while a held null returns
    // true and empties the type.
    EXPECT_FALSE(own->GameObjectDataGet("Missing", data, type));
    EXPECT_EQ(std::get<std::int32_t>(data), 5);  // untouched
    EXPECT_TRUE(own->GameObjectDataGet("Null", data, type));
    EXPECT_FALSE(type);
}

// Every event of a change as one line, in the order raised.
class ObjectDataEventsTest : public ObjectDataTest {
protected:
    void SetUp() override {
        ObjectDataTest::SetUp();
        // Events for one object sit in a list of object and action pairs, so the pair is added
        // first and the handler is then attached to that last entry.
        mp->onGameObjectDataByGameObjects.emplace_back(own, Action<std::string, NetValue, DataChangeType>());
        mp->onGameObjectDataByGameObjects.back().second +=
            [this](std::string key, NetValue, DataChangeType t) {
                log.push_back("object " + key + " " + Type(t));
            };
        // Only the name Light gets a handler here, so changes of other keys produce no name lines
        // in the log.
        mp->onGameObjectDataByName["Light"] += [this](Ref<NetworkObject>, NetValue, DataChangeType t) {
            log.push_back("name Light " + Type(t));
        };
        // Also records whether the key is in the mirror while the event runs, which shows whether
        // the mirror was changed before or after it.
        mp->onGameObjectDataAll += [this](Ref<NetworkObject> o, std::string key, NetValue, DataChangeType t) {
            log.push_back("all " + o->gameObject()->name() + " " + key + " " + Type(t) + " held " +
                          (o->GameObjectDataCheck(key) ? "yes" : "no"));
        };
        (*own->specs->onGameObjectDataByName())["Light"].AddListener(
            [this](NetValue, DataChangeType t) { log.push_back("specs name Light " + Type(t)); });
        own->specs->onGameObjectDataAll()->AddListener([this](std::string key, NetValue, DataChangeType t) {
            log.push_back("specs all " + key + " " + Type(t));
        });
        delivery = std::make_shared<ObjectDataDelivery>(*layer);
    }
    static std::string Type(DataChangeType t) {
        return t == DataChangeType::Insert ? "Insert" : t == DataChangeType::Update ? "Update" : "Delete";
    }
    std::vector<std::string> log;
    std::shared_ptr<ObjectDataDelivery> delivery;
};

TEST_F(ObjectDataEventsTest, EventsRunInOrderAndTheSettingsEventsOnlyWhileEnabled) {
    // MarkNew only marks the key, and CacheChange only stores the value. DeliverChanges then
    // combines them, so the marked key is reported as Insert.
    delivery->MarkNew(*mp, own->instanceId, "Light");
    delivery->CacheChange(*mp, own->instanceId, "Light", true);
    delivery->DeliverChanges(*mp);
    EXPECT_EQ(log, (std::vector<std::string>{"object Light Insert", "name Light Insert",
                                             "all Truck Light Insert held yes", "specs name Light Insert",
                                             "specs all Light Insert"}));
    // The caches and the list of changed objects must be empty after delivery, or the next run
    // would report the same change again.
    EXPECT_TRUE(own->gameObjectDataCache.empty() && own->gameObjectDataCacheNew.empty());
    EXPECT_TRUE(mp->gameObjectDataChangeList.empty());

    log.clear();
    // Disabling the object silences only the two events of its settings record. The other three
    // still run and the mirror is still updated. Without a new mark this change is an Update.
    own->SetEnabled(false);
    delivery->CacheChange(*mp, own->instanceId, "Light", false);
    delivery->DeliverChanges(*mp);
    EXPECT_EQ(log, (std::vector<std::string>{"object Light Update", "name Light Update",
                                             "all Truck Light Update held yes"}));
}

TEST_F(ObjectDataEventsTest, RemovalsRaiseDeleteEvenForKeysNotHeldAndClearsDeleteEveryKey) {
    // Remove looks the object up by server id, which needs this mapping; Clear takes the local
    // instance id directly.
    layer->MapServerId(40, own->instanceId);
    delivery->Remove(*mp, 40, "Light");
    EXPECT_EQ(log, (std::vector<std::string>{"object Light Delete", "name Light Delete",
                                             "all Truck Light Delete held no", "specs name Light Delete",
                                             "specs all Light Delete"}));
    log.clear();
    // Horn is listed before Dirt on purpose: the events follow the order of insertion, where a
    // sorted container would report Dirt first.
    own->gameObjectData = {{"Horn", true}, {"Dirt", 0.5f}};
    delivery->Clear(*mp, own->instanceId);
    // All events of one key run before those of the next, and the key is still held during its own
    // Delete, so a handler can read the old value. The mirror is empty only once the clear has
    // finished.
    EXPECT_EQ(log, (std::vector<std::string>{"object Horn Delete", "all Truck Horn Delete held yes",
                                             "specs all Horn Delete", "object Dirt Delete",
                                             "all Truck Dirt Delete held yes", "specs all Dirt Delete"}));
    EXPECT_TRUE(own->gameObjectData.empty());

    log.clear();
    delivery->Remove(*mp, 41, "Light");            // an unknown server id
    delivery->Clear(*mp, own->instanceId + 1000);  // an unknown instance id
    delivery->CacheChange(*mp, own->instanceId + 1000, "Light", true);
    // Delivery has to cope with a change cached for an object that does not exist, and raise
    // nothing for it.
    delivery->DeliverChanges(*mp);
    EXPECT_TRUE(log.empty());
}

}  // namespace
