/*
 * Drives the sync layer's housekeeping and inspects what it leaves behind: the links between
 * players, teams, channels and trigger volumes, and the commands queued for the server. The tests
 * fill the shared mp state by hand with deliberately mismatched data, run a pass and compare the
 * result. TakeTcp hands over the queued commands, so calling it also marks where the next check
 * starts.
 */
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/Team.h"
#include "multiplayer/transport/TriggerCollider.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace Orvex::MP {
namespace {

class HousekeepingTest : public Testing::SyncTest {
protected:
    // Registers the player under the given server id and returns the shared object, so a test can
    // link it to teams and channels afterwards. Duplicate ids are not checked for.
    std::shared_ptr<PlayerInfo> AddPlayer(std::int32_t serverId, bool me) {
        auto player = std::make_shared<PlayerInfo>();
        player->me = me;
        mp->playerList.emplace_back(serverId, player);
        return player;
    }
    // Compares locked pointers, so two players with equal data do not match. An expired entry
    // locks to null and is passed over as long as the player searched for is not null.
    static bool Lists(const std::vector<std::weak_ptr<PlayerInfo>>& list,
                      const std::shared_ptr<PlayerInfo>& player) {
        for (const auto& entry : list)
            if (entry.lock() == player) return true;
        return false;
    }
};

TEST_F(HousekeepingTest, RepairsBothSidesOfPlayerLinks) {
    const auto kept = std::make_shared<Team>();
    const auto removed = std::make_shared<Team>();  // a team the server no longer lists
    kept->name = removed->name = "Red";             // identity counts, not names
    const auto channel = std::make_shared<Channel>();
    const auto goneChannel = std::make_shared<Channel>();
    // The session knows kept and channel. The other team and channel exist as objects but are
    // listed nowhere, so links to them must go.
    mp->teams = {kept};
    mp->channels = {channel};
    const auto alice = AddPlayer(LocalServerId, true);
    const auto bob = AddPlayer(9, false);
    alice->team = kept;
    alice->channels = {goneChannel, channel};
    bob->team = removed;
    kept->playerList = {bob};     // bob does not name this team
    channel->playerList = {bob};  // nor this channel
    // One pass has to repair both directions. Alice names kept and channel but is missing from
    // their lists, so she is added; bob is in both lists but names neither, so he is dropped, and
    // his link to the unlisted team is cleared.
    layer->CheckGameParameters();
    EXPECT_EQ(alice->team, kept);
    EXPECT_FALSE(bob->team);
    EXPECT_TRUE(Lists(kept->playerList, alice));
    EXPECT_FALSE(Lists(kept->playerList, bob));
    EXPECT_EQ(alice->channels, std::vector<std::shared_ptr<Channel>>{channel});
    EXPECT_TRUE(Lists(channel->playerList, alice));
    EXPECT_FALSE(Lists(channel->playerList, bob));
}

TEST_F(HousekeepingTest, DestroyedObjectLeavesItsVolume) {
    const Ref<NetworkObject> inside = MakeObject("Inside");
    const Ref<NetworkObject> gone = MakeObject("Gone");
    const auto volume = std::make_shared<TriggerCollider>();
    const auto stale = std::make_shared<TriggerCollider>();
    mp->triggerColliders = {volume};
    inside->detectTriggerColliderList = {stale, volume};
    // The volume starts out holding just the object about to be destroyed, while inside names the
    // volume without being in its list. The size is 1 before and after the pass, but the entry
    // changes from gone to inside.
    volume->gameObjectList = {gone->gameObject()};
    Object::DestroyImmediate(gone->gameObject());
    layer->CheckGameParameters();
    EXPECT_EQ(inside->detectTriggerColliderList, std::vector<std::shared_ptr<TriggerCollider>>{volume});
    ASSERT_EQ(volume->gameObjectList.size(), 1u);
    EXPECT_EQ(volume->gameObjectList[0], inside->gameObject());
}

TEST_F(HousekeepingTest, MainObjectIsAnnouncedOncePerSession) {
    AddPlayer(LocalServerId, true);
    const Ref<NetworkObject> truck = MakeObject("Truck");
    mp->mainNetworkObject = truck;
    layer->CheckGameParameters();
    EXPECT_TRUE(TakeTcp().empty());  // no server id yet, nothing announced before
    truck->objectServerId = 3;
    layer->CheckGameParameters();
    auto queued = TakeTcp();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "Main-Network-Object");
    EXPECT_EQ(queued[0].objectId, truck->gameObject()->GetInstanceID());
    EXPECT_EQ(std::get<bool>(queued[0].value), true);
    // Clearing an announced main object queues nothing, unlike the cleared secondary object in the
    // next test.
    mp->mainNetworkObject = {};
    layer->CheckGameParameters();
    EXPECT_TRUE(TakeTcp().empty());

    // A reconnect: the next session's housekeeping tells the server again.
    layer->ResetNetworkObjects(false);
    mp->mainNetworkObject = truck;
    truck->objectServerId = 8;  // the new session's id
    layer->CheckGameParameters();
    queued = TakeTcp();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "Main-Network-Object");
}

// The instance id is set while no secondary object is assigned, so the pass reports absence as id
// 0 with the value false. The second pass staying silent shows that the first one settled the
// state.
TEST_F(HousekeepingTest, ClearedServerNamedSecondaryAnnouncesAbsenceOnce) {
    mp->_secondaryNetworkObject_InstanceId = 1234;  // named by the server
    layer->CheckGameParameters();
    auto queued = TakeTcp();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "Secondary-Network-Object");
    EXPECT_EQ(queued[0].objectId, 0);
    EXPECT_EQ(std::get<bool>(queued[0].value), false);
    layer->CheckGameParameters();
    EXPECT_TRUE(TakeTcp().empty());
}

TEST_F(HousekeepingTest, SelectorSpecChangeReRegistersItsObjects) {
    const Ref<GameObject> cab = GameObject::Create("Cab");
    const Ref<ObjectSelector> selector = GameObject::Create("Selectors")->AddComponent<ObjectSelector>();
    selector->selectorName = "Cab";
    selector->specs->onChangeSyncScene(true);
    layer->multiplayerObjectSelectors.push_back(selector);
    layer->SyncScene({});
    // Discards what SyncScene queued, so the search at the end does not see it.
    TakeTcp();
    layer->ReapplySettings();
    EXPECT_TRUE(selector->specs_AddListener);
    const Ref<NetworkObject> component = cab->GetComponent<NetworkObject>();
    ASSERT_TRUE(component);
    EXPECT_TRUE(component->processGameObject);  // handled again by the reference pass
    // Flag and instance id are both taken back to the unhandled state, so ChangeSpecs has
    // something to redo: the flag must be set again and the object announced as new.
    component->processGameObject = false;
    layer->RemoveInstanceId(cab->GetInstanceID());
    selector->specs->ChangeSpecs();  // the subscription reruns the refresh and the pass
    EXPECT_TRUE(component->processGameObject);
    bool announced = false;
    for (const auto& q : TakeTcp()) announced |= q.command == "GameObject-New";
    EXPECT_TRUE(announced);
}

}  // namespace
}  // namespace Orvex::MP
