/*
 * Checks the pass that decides which scene objects are networked and tells the server about them.
 * Selectors pick objects by name, path or component and fill an add list and a remove list; picked
 * objects receive a NetworkObject, and registered ones are announced with GameObject-New. Later
 * passes send just the differences for confirmed objects, drop requests that stay unanswered and
 * withdraw objects that were destroyed or excluded. The tests steer time through a field of the
 * fixture, run passes by hand, and take the tcp queue before each step whose commands they want to
 * see alone.
 */
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/transport/TriggerCollider.h"
#include "multiplayer/transport/UtcClock.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ranges>
#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

using Testing::Queued;

// The separator is three semicolons, found from left to right. In "a;;;;b" the first three are
// used up and the fourth stays in ";b"; "a;;b" holds no separator; six in a row are two separators
// and give three empty pieces.
TEST(PatternList, CutsAtEverySeparatorKeepingEmptyPieces) {
    struct Case {
        std::string list;
        std::vector<std::string> pieces;
    };
    const std::vector<Case> cases = {
        {"a;;;b", {"a", "b"}}, {"a;;;", {"a", ""}},     {"", {""}},          {";;;;;;", {"", "", ""}},
        {"a;;b", {"a;;b"}},    {"a;;;;b", {"a", ";b"}}, {";;;x", {"", "x"}},
    };
    for (const Case& c : cases) {
        const auto pieces = SplitPatternList(c.list);
        EXPECT_EQ(std::vector<std::string>(pieces.begin(), pieces.end()), c.pieces) << c.list;
    }
    // The empty piece matches only an empty text.
    EXPECT_TRUE(AnyPatternMatches("a;;;", ""));
    // Letter case does not count: the pattern "a" matches "A".
    EXPECT_TRUE(AnyPatternMatches("a;;;", "A"));
    EXPECT_FALSE(AnyPatternMatches("a;;;", "b"));
}

// A scene: Truck/{Cab/{Seat}, Wheel}, Other, an object named "a" and one with an empty name, plus
// the selectors' holder. Selectors are added in list order.
class SceneRegistrationTest : public Testing::SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // The source reads the field at every call, so a test moves time by changing nowSeconds.
        // The field counts seconds and the clock milliseconds.
        UtcClock::SetSource([this] { return nowSeconds * 1000; });
        truck = GameObject::Create("Truck");
        cab = GameObject::Create("Cab", truck->transform());
        seat = GameObject::Create("Seat", cab->transform());
        wheel = GameObject::Create("Wheel", truck->transform());
        other = GameObject::Create("Other");
        holder = GameObject::Create("Selectors");
    }
    void TearDown() override {
        // The source refers to this fixture, so it has to be replaced before the fixture is gone.
        UtcClock::SetSource(nullptr);
        SyncTest::TearDown();
    }

    // All selectors sit on one holder, but only those in the layer's list take part in a pass, in
    // the order they were added. Where two of them include the same object, that order decides.
    Ref<ObjectSelector> AddSelector() {
        const Ref<ObjectSelector> selector = holder->AddComponent<ObjectSelector>();
        layer->multiplayerObjectSelectors.push_back(selector);
        return selector;
    }

    // The names of the objects in the pass's add (or remove) list, in order.
    std::vector<std::string> Listed(bool add) const {
        std::vector<std::string> names;
        for (const auto& [object, selector] :
             add ? layer->_SyncScene_AddInstanceList : layer->_SyncScene_RemoveInstanceList)
            names.push_back(object->name());
        return names;
    }

    std::vector<std::string> Commands(const std::vector<Queued>& queued) const {
        std::vector<std::string> out;
        for (const Queued& q : queued) out.push_back(q.command);
        return out;
    }

    // True as soon as the object is in the registry, whether or not the server has confirmed it.
    bool Registered(const Ref<GameObject>& object) const {
        const std::int32_t id = object->GetInstanceID();
        return std::any_of(layer->instanceList.begin(), layer->instanceList.end(),
                           [id](const auto& entry) { return entry.first == id; });
    }

    // The request times that the layer stores are in seconds too, so they compare directly with
    // this field.
    std::int64_t nowSeconds = 1'800'000'000;
    Ref<GameObject> truck, cab, seat, wheel, other, holder;
};

TEST_F(SceneRegistrationTest, SelectorRulesPickTheRightObjects) {
    struct Case {
        const char* what;
        Pairing pairing;
        bool notPairing;
        std::string pattern;
        SelfOrHierarchy scope;
        std::vector<std::string> added;
    };
    GameObject::Create("a");
    GameObject::Create("");
    // Gives one object the component, so the negated component case has something to leave out:
    // "Other" is missing from its expected names.
    other->AddComponent<NetworkObject>();
    // In a pattern, % matches any run of characters, slashes included. "Truck/%" therefore picks
    // Truck/Cab/Seat as well as Truck/Cab, but not Truck, which has no slash.
    const std::vector<Case> cases = {
        {"path under a root, not the root",
         Pairing::Hierarchy,
         false,
         "Truck/%",
         SelfOrHierarchy::Self,
         {"Cab", "Seat", "Wheel"}},
        {"a;;; picks a in any case and the empty name",
         Pairing::Name,
         false,
         "A;;;",
         SelfOrHierarchy::Self,
         {"", "a"}},
        {"direct children only", Pairing::Name, false, "Truck", SelfOrHierarchy::Children, {"Cab", "Wheel"}},
        {"every descendant",
         Pairing::Name,
         false,
         "Truck",
         SelfOrHierarchy::ChildrenAndGrandchildren,
         {"Cab", "Seat", "Wheel"}},
        {"not carrying the component",
         Pairing::ComponentName,
         true,
         "NetworkObject",
         SelfOrHierarchy::Self,
         {"", "Cab", "Multiplayer", "Seat", "Selectors", "Truck", "Wheel", "a"}},
    };
    for (const Case& c : cases) {
        // Only the list is emptied. The earlier selector components stay on the holder, but they
        // no longer take part.
        layer->multiplayerObjectSelectors.clear();
        const Ref<ObjectSelector> selector = AddSelector();
        selector->pairing = c.pairing;
        selector->notPairing = c.notPairing;
        // Each kind of pairing reads its own pattern field, so all three are filled and the case's
        // pairing decides which one counts.
        selector->selectorName = c.pattern;
        selector->selectorHierarchy = c.pattern;
        selector->selectorComponent = c.pattern;
        selector->selfOrHierarchy = c.scope;
        selector->includeOrExclude = IncludeOrExclude::Exclude;  // listed, nothing attached
        layer->SyncScene({});
        // An excluding selector fills the remove list. Since nothing gets a NetworkObject this
        // way, an earlier case cannot change which objects the last case finds without one.
        std::vector<std::string> listed = Listed(false);
        std::vector<std::string> expected = c.added;
        // Sorted on both sides, because these cases are about which objects are picked and not
        // about their order.
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected) << c.what;
    }
}

// The child rule filters what is picked but does not stop the descent: Cab does not match "Seat"
// and gets no component, yet its child Seat is still reached and picked.
TEST_F(SceneRegistrationTest, ChildRuleExaminesChildrenOfUnpickedChildren) {
    const Ref<ObjectSelector> selector = AddSelector();
    selector->selectorName = "Truck";
    selector->selfOrHierarchy = SelfOrHierarchy::ChildrenAndGrandchildren;
    selector->children_pairing = PairingChildren::Name;
    selector->children_selectorName = "Seat";
    layer->SyncScene({});
    EXPECT_EQ(Listed(true), std::vector<std::string>{"Seat"});
    EXPECT_TRUE(seat->GetComponent<NetworkObject>());
    EXPECT_FALSE(cab->GetComponent<NetworkObject>());
}

// Both patterns match Cab. Each selector switches on a different setting, so the component shows
// whose settings it received: the first one's position, and not the second one's scale.
TEST_F(SceneRegistrationTest, FirstIncludingSelectorKeepsTheObject) {
    const Ref<ObjectSelector> first = AddSelector();
    first->selectorName = "Cab";
    first->specs->syncPosition(true);
    const Ref<ObjectSelector> second = AddSelector();
    second->selectorName = "C%";
    second->specs->syncScale(true);
    layer->SyncScene({});
    const Ref<NetworkObject> component = cab->GetComponent<NetworkObject>();
    ASSERT_TRUE(component);
    EXPECT_EQ(component->objectSelector.Get(), first.Get());
    EXPECT_EQ(component->source, "ObjectSelector");
    EXPECT_TRUE(component->specs->syncPosition());
    EXPECT_FALSE(component->specs->syncScale());
    // The object is entered by instance id in the list of the selector that won, and in that one
    // only.
    EXPECT_TRUE(first->networkObjectList.contains(cab->GetInstanceID()));
    EXPECT_FALSE(second->networkObjectList.contains(cab->GetInstanceID()));
}

TEST_F(SceneRegistrationTest, HandPlacedComponentIsNeverManaged) {
    // The component is there before any selector looks at Cab, so the matching selector neither
    // links itself to it nor copies its settings over.
    const Ref<NetworkObject> placed = cab->AddComponent<NetworkObject>();
    const Ref<ObjectSelector> selector = AddSelector();
    selector->selectorName = "Cab";
    selector->specs->syncPosition(true);
    layer->SyncScene({});
    EXPECT_FALSE(placed->objectSelector);
    EXPECT_FALSE(placed->specs->syncPosition());
    EXPECT_TRUE(Registered(cab));  // still registered by the registration pass
}

TEST_F(SceneRegistrationTest, ExclusionWinsAndTellsTheServer) {
    const Ref<NetworkObject> placed = cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    ASSERT_TRUE(Registered(cab));
    // With a server id the object can be named to the server; the destroy command below is
    // addressed to 77.
    layer->MapServerId(77, cab->GetInstanceID());
    TakeTcp();

    // The including selector comes first in the list, so the result cannot be explained by list
    // order: an exclusion beats an inclusion made before it.
    const Ref<ObjectSelector> include = AddSelector();
    include->selectorName = "Cab";
    const Ref<ObjectSelector> exclude = AddSelector();
    exclude->selectorName = "Cab";
    exclude->includeOrExclude = IncludeOrExclude::Exclude;
    layer->SyncScene({});
    EXPECT_TRUE(Listed(true).empty());
    EXPECT_FALSE(Registered(cab));
    EXPECT_FALSE(layer->InstanceIdOfServerId(77));
    const auto queued = TakeTcp();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].command, "GameObject-Destroy");
    EXPECT_EQ(queued[0].objectId, 77);
    EXPECT_EQ(std::get<std::int32_t>(queued[0].value), cab->GetInstanceID());
    Frame();  // even a hand-placed component goes
    EXPECT_FALSE(placed);
}

TEST_F(SceneRegistrationTest, FirstPassAnnouncesNewObjectsInPathOrderThenTheSceneOnce) {
    // The components are added in another order than the announcements are expected. The paths
    // "Other", "Truck/Cab" and "Truck/Wheel" decide, in alphabetical order.
    wheel->AddComponent<NetworkObject>();
    other->AddComponent<NetworkObject>();
    cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    auto queued = TakeTcp();
    ASSERT_EQ(Commands(queued), (std::vector<std::string>{"GameObject-New", "GameObject-New",
                                                          "GameObject-New", "New-Connection"}));
    EXPECT_EQ(queued[0].objectId, other->GetInstanceID());
    EXPECT_EQ(queued[1].objectId, cab->GetInstanceID());
    EXPECT_EQ(queued[2].objectId, wheel->GetInstanceID());
    // The scene message follows the object announcements, and the second pass below does not
    // repeat it.
    EXPECT_EQ(std::get<std::string>(queued[3].value), "FirstSyncScene");
    const auto& description = std::get<JObject>(queued[1].value).value;
    EXPECT_EQ(description["statsActiveInHierarchy"], true);
    EXPECT_TRUE(description.contains("statsPosition"));
    // The remembered description has neither statistics key.
    EXPECT_FALSE(cab->GetComponent<NetworkObject>()->sendPrevGameObjectData.contains("statsPosition"));
    EXPECT_TRUE(layer->statusSyncScene);

    layer->SyncScene({});
    EXPECT_TRUE(TakeTcp().empty());
}

TEST_F(SceneRegistrationTest, UnansweredRequestIsDroppedAfterTenSecondsAndMadeAgain) {
    const Ref<NetworkObject> component = cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    TakeTcp();
    // At 9 seconds the request is still waiting: the object stays registered and is not announced
    // a second time.
    nowSeconds += 9;
    layer->SyncScene(cab);  // a reference pass handles the component again
    EXPECT_TRUE(Registered(cab));
    EXPECT_TRUE(TakeTcp().empty());

    // At exactly 10 seconds the pass drops the registration and clears processGameObject, but
    // sends nothing yet. The next full pass then treats the object as new.
    nowSeconds += 1;
    layer->SyncScene(cab);
    EXPECT_FALSE(Registered(cab));
    EXPECT_FALSE(component->processGameObject);
    EXPECT_TRUE(TakeTcp().empty());

    layer->SyncScene({});
    const auto queued = TakeTcp();
    ASSERT_EQ(Commands(queued), std::vector<std::string>{"GameObject-New"});
    // The new request starts its own waiting time from the current clock, not from the first
    // attempt.
    EXPECT_EQ(layer->instanceList_CreateRequestTime.at(cab->GetInstanceID()), nowSeconds);
}

// The routine timer's walk gives a waiting object its own pass only after a failed synchronisation
// step; the walk itself passes only objects whose request is more than 4 s old.
TEST_F(SceneRegistrationTest, RoutineRetryRunsOnlyAfterAFailedStepAndForOldRequests) {
    cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    TakeTcp();
    // The request is now old enough to be dropped, so the object surviving the next call shows
    // that the walk did not run at all.
    nowSeconds += 10;
    layer->RetryPendingRegistrations();  // steps succeed: no walk
    EXPECT_TRUE(Registered(cab));

    layer->statusSyncUpdate = false;
    // 10 - 6 leaves an age of exactly 4 seconds, and the walk takes only requests older than that.
    nowSeconds -= 6;  // 4 s old: not yet
    layer->RetryPendingRegistrations();
    EXPECT_TRUE(Registered(cab));

    // 4 + 6 makes 10 seconds, which passes the walk's limit of 4 and also reaches the limit at
    // which a pass drops the request.
    nowSeconds += 6;  // 10 s old: its own pass drops the request
    layer->RetryPendingRegistrations();
    EXPECT_FALSE(Registered(cab));
    EXPECT_TRUE(TakeTcp().empty());
    // The walk only removed the request; announcing the object again is left to the next full
    // pass.
    layer->statusSyncUpdate = true;
    layer->SyncScene({});
    EXPECT_EQ(Commands(TakeTcp()), std::vector<std::string>{"GameObject-New"});
}

TEST_F(SceneRegistrationTest, DestroyedObjectWithdrawsItsCommandsAndLeaves) {
    cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    TakeTcp();
    // Read before the object is destroyed, because the registry and the queued commands know it by
    // this id alone.
    const std::int32_t id = cab->GetInstanceID();
    layer->MapServerId(41, id);
    // A command still waiting for the object when it is destroyed. It must be withdrawn, so the
    // destroy command is the only one left in the queue.
    mp->tcpNetworkPackage->CommandAdd("Position-Set", id, Vector3(1, 2, 3));
    Object::DestroyImmediate(cab);
    layer->SyncScene({});
    const auto queued = TakeTcp();
    ASSERT_EQ(Commands(queued), std::vector<std::string>{"GameObject-Destroy"});
    EXPECT_EQ(queued[0].objectId, 41);
    EXPECT_FALSE(layer->NetworkObjectOf(id));
    EXPECT_FALSE(layer->instanceList_SyncName.contains(id));
}

TEST_F(SceneRegistrationTest, ConfirmedObjectSendsOnlyChangedKeys) {
    const Ref<NetworkObject> component = cab->AddComponent<NetworkObject>();
    component->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
    layer->SyncScene({});
    TakeTcp();
    // From here on a pass compares the description with the copy last sent and does not announce
    // the object anew.
    component->ready = true;
    layer->SyncScene({});
    EXPECT_TRUE(TakeTcp().empty());
    cab->SetName("Cabin");
    layer->SyncScene({});
    const auto queued = TakeTcp();
    ASSERT_EQ(Commands(queued), std::vector<std::string>{"GameObject-Change"});
    const auto& changed = std::get<JObject>(queued[0].value).value;
    // The rename changes the name and the object's own hierarchy entry, nothing else.
    EXPECT_EQ(changed.size(), 2u) << changed.dump();
    EXPECT_EQ(changed["name"], "Cabin");
    EXPECT_EQ(changed["hierarchy"], "Truck/Cabin");
    // The stored copy takes over the new value, or every later pass would send the same change
    // again.
    EXPECT_EQ(component->sendPrevGameObjectData["name"], "Cabin");
}

// The copy last sent may lack a key or hold its keys in another order: the change still carries
// exactly the keys it lacks or holds otherwise, in the description's order, and stores them.
TEST_F(SceneRegistrationTest, ChangeAgainstReorderedOrIncompleteCopyLastSent) {
    struct Case {
        bool reversed;
        std::string missing;
    };
    const std::vector<Case> cases = {{false, "parents"}, {true, "name"}, {false, "stopSyncColliders"}};
    const Ref<NetworkObject> component = cab->AddComponent<NetworkObject>();
    component->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
    layer->SyncScene({});
    TakeTcp();
    component->ready = true;
    const OrderedJson original = component->sendPrevGameObjectData;
    for (const Case& c : cases) {
        OrderedJson copy = OrderedJson::object();
        std::vector<std::string> keys;
        for (auto item = original.begin(); item != original.end(); ++item) keys.push_back(item.key());
        if (c.reversed) std::reverse(keys.begin(), keys.end());
        for (const std::string& key : keys)
            if (key != c.missing) copy[key] = original[key];
        // The key is already there, so this replaces its value in place; 99 differs from the real
        // index and has to be sent as a change.
        copy["siblingIndex"] = 99;
        component->sendPrevGameObjectData = copy;
        component->sendPrevInputs.Clear();  // whoever replaces the copy forgets what it was built from

        layer->SyncScene({});
        const auto queued = TakeTcp();
        ASSERT_EQ(Commands(queued), std::vector<std::string>{"GameObject-Change"}) << c.missing;
        std::vector<std::string> changedKeys;
        const auto& changed = std::get<JObject>(queued[0].value).value;
        for (auto item = changed.begin(); item != changed.end(); ++item) changedKeys.push_back(item.key());
        std::vector<std::string> expected;  // in the description's own order
        for (const std::string& key : original.get_ref<const OrderedJson::object_t&>() | std::views::keys)
            if (key == c.missing || key == "siblingIndex") expected.push_back(key);
        EXPECT_EQ(changedKeys, expected) << changed.dump();
        EXPECT_EQ(changed["siblingIndex"], original["siblingIndex"]);
        const OrderedJson& sent = component->sendPrevGameObjectData;
        EXPECT_EQ(sent.size(), original.size()) << c.missing;
        // An ordered JSON object appends a key it did not hold, so the restored key is the last
        // one whatever the order of the others.
        EXPECT_EQ(sent.back(), original[c.missing]) << "a missing key is stored after the others";
        EXPECT_EQ(sent["siblingIndex"], original["siblingIndex"]);
        // A second pass without commands shows that the stored copy is complete again, even though
        // its keys are in another order than the description's.
        layer->SyncScene({});
        EXPECT_TRUE(TakeTcp().empty()) << c.missing;
    }
}

// A confirmed object that did not change is not described again; every change its description
// reads must still reach the server on the next pass, each with exactly its keys.
TEST_F(SceneRegistrationTest, EveryChangeTheDescriptionReadsIsSentAfterQuietPasses) {
    const Ref<NetworkObject> component = seat->AddComponent<NetworkObject>();
    component->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
    const Ref<GameObject> configHolder = GameObject::Create("Config");
    const Ref<NetworkObjectConfig> config = configHolder->AddComponent<NetworkObjectConfig>();
    config->specs->whoIsTheOwner(WhoIsTheOwner::Shared);  // still sent by this device once connected
    layer->SyncScene({});
    TakeTcp();
    component->ready = true;
    // The cases run one after another on the same object, and each starts from the state the
    // previous one left. The keys are listed in the order in which the change carries them.
    struct Case {
        const char* why;
        std::function<void()> change;
        std::vector<std::string> keys;
    };
    // Renaming the grandparent changes "parent" too, so that value is more than the direct
    // parent's name. "parents" changes only when the object moves. The sibling index goes from 0
    // to 1 when Belt is put first, and back to 0 under Wheel, which has no other children.
    const Case cases[] = {
        {"its name", [&] { seat->SetName("Driver"); }, {"hierarchy", "name"}},
        {"a grandparent's name", [&] { truck->SetName("Lorry"); }, {"parent", "hierarchy"}},
        {"a sibling put before it",
         [&] { GameObject::Create("Belt", cab->transform())->transform()->SetAsFirstSibling(); },
         {"siblingIndex"}},
        {"its parent",
         [&] { seat->transform()->SetParent(wheel->transform()); },
         {"parent", "hierarchy", "parents", "siblingIndex"}},
        {"a setting", [&] { component->specs->syncScale(true); }, {"syncScale"}},
        {"an axis record changed in place",
         [&] { component->specs->syncPositionXYZ()->Y = false; },
         {"syncPositionXYZ"}},
        {"the config, whose settings it now reads",
         [&] {
             // Once connected, the config's settings are read in place of the component's own. The
             // scale setting and the switched-off Y axis from the two cases before no longer
             // count, so both keys are sent along with the new sendFullData.
             config->specs->sendFullData(4);
             component->config(config);
         },
         {"config", "sendFullData", "syncPositionXYZ", "syncScale"}},
        {"a setting of the connected config", [&] { config->specs->sendFullData(6); }, {"sendFullData"}},
        {"the config's name", [&] { configHolder->SetName("Heavy"); }, {"config"}},
        {"the selector status", [&] { component->objectSelectorStatus = true; }, {"objectSelectorStatus"}},
        {"a volume entered",
         [&] {
             auto volume = std::make_shared<TriggerCollider>();
             volume->name = "Toll";
             mp->triggerColliders.push_back(volume);  // a volume of the session, or the pass drops it
             component->detectTriggerColliderList.push_back(volume);
         },
         {"triggerColliders"}},
        {"a volume renamed",
         [&] { component->detectTriggerColliderList[0]->name = "Border"; },
         {"triggerColliders"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A pass before every change proves that the previous change was stored completely. It
        // also gives the layer the chance to skip an unchanged object, which is the state the next
        // change has to break through.
        layer->SyncScene({});
        const auto quiet = TakeTcp();
        // The message is built only when the assertion fails, so the first element is read only if
        // there is one.
        ASSERT_TRUE(quiet.empty()) << "a quiet pass sends nothing: " << quiet[0].command;
        c.change();
        layer->SyncScene({});
        const auto queued = TakeTcp();
        ASSERT_EQ(Commands(queued), std::vector<std::string>{"GameObject-Change"});
        std::vector<std::string> keys;
        const auto& changed = std::get<JObject>(queued[0].value).value;
        for (auto item = changed.begin(); item != changed.end(); ++item) keys.push_back(item.key());
        // The lists are compared as they stand, so an extra key, a missing key or a changed order
        // fails.
        EXPECT_EQ(keys, c.keys) << changed.dump();
    }
    layer->SyncScene({});
    EXPECT_TRUE(TakeTcp().empty());
}

// When an object's active state differs from the one recorded by the last pass, the next pass sets
// its stored hashes to -1 and records the new state.
TEST_F(SceneRegistrationTest, ActiveFlipBetweenPassesMarksStoredHashes) {
    const Ref<NetworkObject> component = cab->AddComponent<NetworkObject>();
    component->specs->syncPosition(true);
    layer->SyncScene({});
    const std::int32_t id = cab->GetInstanceID();
    ASSERT_EQ(layer->hashCode_instanceList_SyncPosition.at(id), 0);
    // A value other than 0 and -1, so the -1 read afterwards can only have been written by the
    // pass that saw the flip.
    layer->hashCode_instanceList_SyncPosition[id] = 1234;
    cab->SetActive(false);
    layer->SyncScene(cab);
    EXPECT_EQ(layer->hashCode_instanceList_SyncPosition.at(id), -1);
    EXPECT_EQ(layer->hashCode_instanceList_SyncActive.at(id), -1);
    EXPECT_FALSE(layer->instanceList_Active.at(id));
}

TEST_F(SceneRegistrationTest, RemovingAnUnregisteredIdStillClearsItsEntries) {
    const std::int32_t id = 999;
    // These entries are planted for an id that was never registered, to show that the cleanup of
    // the tables does not depend on a registry entry.
    layer->instanceList_SyncName[id] = "ghost";
    layer->hashCode_instanceList_SyncRigidbody_[id] = {};
    layer->instanceList_InstanceId2ServerId[id] = 5;
    layer->RemoveInstanceId(id);
    EXPECT_FALSE(layer->instanceList_SyncName.contains(id));
    EXPECT_FALSE(layer->hashCode_instanceList_SyncRigidbody_.contains(id));
    // Without a registry entry the server is not told and the id map stays.
    EXPECT_TRUE(layer->instanceList_InstanceId2ServerId.contains(id));
    EXPECT_TRUE(TakeTcp().empty());
}

TEST_F(SceneRegistrationTest, NotReadyPlayerMakesNoPass) {
    // While the player is not ready the pass does nothing at all: the object is not registered,
    // and not even the scene message is queued.
    mp->networkInfo.playerReady = false;
    cab->AddComponent<NetworkObject>();
    layer->SyncScene({});
    EXPECT_FALSE(Registered(cab));
    EXPECT_TRUE(TakeTcp().empty());
}

}  // namespace
}  // namespace Orvex::MP
