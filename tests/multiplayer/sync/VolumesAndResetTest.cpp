/*
 * Checks how a network object reports entering and leaving volumes, and what a session reset
 * clears. Tests register volumes with mp, call the object's trigger callbacks directly instead of
 * running physics, then compare the queued TCP commands and the object's own lists. Reports need a
 * ready player, so two tests switch that flag between calls. The reset tests start from state
 * filled in by hand.
 */
#include "engine/physics/BoxCollider.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/TriggerCollider.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

using Testing::Queued;
using Testing::SyncTest;

// Adds volume builders to the shared sync fixture. A volume is matched to a contact through its
// collider, so a test passes the same collider to the builder and to the callback.
class VolumesTest : public SyncTest {
protected:
    Ref<Physics::Collider> Collider(const std::string& name) {
        return GameObject::Create(name)->AddComponent<Physics::BoxCollider>();
    }
    std::shared_ptr<StopSyncCollider> StopSync(const std::string& name, Ref<Physics::Collider> collider) {
        auto volume = std::make_shared<StopSyncCollider>();
        volume->name = name;
        volume->collider = collider;
        mp->stopSyncColliders.push_back(volume);
        return volume;
    }
    std::shared_ptr<TriggerCollider> Trigger(const std::string& name, Ref<Physics::Collider> collider) {
        auto volume = std::make_shared<TriggerCollider>();
        volume->name = name;
        volume->collider = collider;
        mp->triggerColliders.push_back(volume);
        return volume;
    }
    // Flattens each command to one line, for example "GameObject-Trigger-Enter 5 Toll", so order
    // and content are compared together. A value that is not a string shows as "?" instead of
    // throwing.
    static std::vector<std::string> Lines(const std::vector<Queued>& queued) {
        std::vector<std::string> out;
        for (const Queued& q : queued) {
            const auto* text = std::get_if<std::string>(&q.value);
            out.push_back(q.command + " " + std::to_string(q.objectId) + " " + (text ? *text : "?"));
        }
        return out;
    }
};

TEST_F(VolumesTest, TwoStopSyncVolumesAreLeftOneByOne) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    const auto a = Collider("A"), b = Collider("B");
    StopSync("Tunnel", a);
    StopSync("Bridge", b);
    const std::string id = std::to_string(object->instanceId);

    object->OnTriggerEnter(a);
    object->OnTriggerStay(a);  // a continued contact records nothing new
    object->OnTriggerEnter(b);
    EXPECT_TRUE(object->currentStopSyncCollider);
    EXPECT_EQ(object->detectStopSyncColliderList.size(), 2u);
    // The flag has to outlast the first exit: two volumes were entered, one is left and one
    // remains.
    object->OnTriggerExit(a);
    EXPECT_TRUE(object->currentStopSyncCollider) << "still inside the bridge";
    object->OnTriggerExit(b);
    EXPECT_FALSE(object->currentStopSyncCollider);
    EXPECT_EQ(Lines(TakeTcp()), (std::vector<std::string>{
                                    "GameObject-Stop-Sync-Enter " + id + " Tunnel",
                                    "GameObject-Stop-Sync-Enter " + id + " Bridge",
                                    "GameObject-Stop-Sync-Exit " + id + " Tunnel",
                                    "GameObject-Stop-Sync-Exit " + id + " Bridge",
                                }));
}

TEST_F(VolumesTest, VolumesSharingOneColliderAreReportedEach) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    object->specs->transportType(TransportType::Unrelible);  // volume reports stay on TCP
    const auto c = Collider("C");
    StopSync("Slow", c);
    Trigger("Toll", c);
    Trigger("Zone", c);
    const std::string id = std::to_string(object->instanceId);
    // One contact has to reach every volume with this collider; a search that stopped at the first
    // match would lose Zone. Stop-sync volumes are reported ahead of triggers, and triggers in the
    // order they were registered.
    object->OnTriggerEnter(c);
    object->OnTriggerExit(c);
    EXPECT_EQ(Lines(TakeTcp()), (std::vector<std::string>{
                                    "GameObject-Stop-Sync-Enter " + id + " Slow",
                                    "GameObject-Trigger-Enter " + id + " Toll",
                                    "GameObject-Trigger-Enter " + id + " Zone",
                                    "GameObject-Stop-Sync-Exit " + id + " Slow",
                                    "GameObject-Trigger-Exit " + id + " Toll",
                                    "GameObject-Trigger-Exit " + id + " Zone",
                                }));
    EXPECT_TRUE(object->detectTriggerColliderList.empty());
}

TEST_F(VolumesTest, ContactBeforeThePlayerIsReadyIsRecordedAtTheNextReport) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    const auto c = Collider("C");
    Trigger("Toll", c);
    mp->networkInfo.playerReady = false;
    // The list must stay empty along with the queue. If the contact were recorded here, the later
    // stay call would take it as known and it would go unreported.
    object->OnTriggerEnter(c);
    EXPECT_TRUE(object->detectTriggerColliderList.empty());
    EXPECT_TRUE(TakeTcp().empty());
    mp->networkInfo.playerReady = true;
    object->OnTriggerStay(c);
    EXPECT_EQ(Lines(TakeTcp()).size(), 1u);
    EXPECT_EQ(object->detectTriggerColliderList.size(), 1u);
}

TEST_F(VolumesTest, ServerReadAllAsksOnlyOnceReady) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    object->objectServerId = 31;
    mp->networkInfo.playerReady = false;
    // Called too early, the request is dropped and not kept for later: after the second call the
    // queue holds one command, not two.
    object->ServerReadAll();
    EXPECT_TRUE(TakeTcp().empty());
    mp->networkInfo.playerReady = true;
    object->ServerReadAll();
    const auto queued = TakeTcp();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "GameObject-ReadAll");
    EXPECT_EQ(queued[0].objectId, 31);
    ASSERT_NE(std::get_if<bool>(&queued[0].value), nullptr);
    EXPECT_TRUE(std::get<bool>(queued[0].value));
}

class ResetTest : public VolumesTest {
protected:
    // Fields that a reset clears get values away from what it leaves, such as server ids 7 and 40
    // against -1, so a skipped field shows up.
    Ref<NetworkObject> Processed(const std::string& name) {
        const Ref<NetworkObject> object = MakeObject(name);
        object->playerClientId = "player-1";
        object->playerServerId = 7;
        object->objectClientId = object->instanceId;
        object->objectServerId = 40;
        object->ready = true;
        object->processGameObject = true;
        object->currentStopSyncCollider = object->currentStopSyncCollider_LastSend = true;
        // These volumes are not registered with mp; they only make the lists non-empty so that
        // clearing can be seen.
        object->detectStopSyncColliderList.push_back(std::make_shared<StopSyncCollider>());
        object->detectTriggerColliderList.push_back(std::make_shared<TriggerCollider>());
        return object;
    }
};

TEST_F(ResetTest, ConnectionEndForgetsIdsOfEveryObjectInactiveIncluded) {
    const Ref<NetworkObject> active = Processed("Active");
    const Ref<NetworkObject> hidden = Processed("Hidden");
    // A lookup that finds only active objects would skip this one and leave it with ids from the
    // ended connection.
    hidden->gameObject()->SetActive(false);
    mp->session().ResetVariables(false);
    for (const Ref<NetworkObject>& object : {active, hidden}) {
        EXPECT_FALSE(object->processGameObject);
        EXPECT_TRUE(object->detectStopSyncColliderList.empty());
        EXPECT_TRUE(object->detectTriggerColliderList.empty());
        EXPECT_FALSE(object->currentStopSyncCollider);
        EXPECT_FALSE(object->currentStopSyncCollider_LastSend);
        EXPECT_EQ(object->playerClientId, "");
        // The cleared value differs by field: server ids go to -1, the object's client id to 0 and
        // the player's client id to an empty string.
        EXPECT_EQ(object->playerServerId, -1);
        EXPECT_EQ(object->objectClientId, 0);
        EXPECT_EQ(object->objectServerId, -1);
        EXPECT_TRUE(object->ready) << "kept";
    }
}

TEST_F(ResetTest, NetworkProblemKeepsTheIds) {
    const Ref<NetworkObject> object = Processed("Truck");
    // Passing true still clears the contacts and the processing flag, while the ids player-1, 7
    // and 40 stay as they were.
    mp->session().ResetVariables(true);
    EXPECT_FALSE(object->processGameObject);
    EXPECT_TRUE(object->detectTriggerColliderList.empty());
    EXPECT_EQ(object->playerClientId, "player-1");
    EXPECT_EQ(object->playerServerId, 7);
    EXPECT_EQ(object->objectServerId, 40);
}

}  // namespace
}  // namespace Orvex::MP
