// What the registration pass announces of a new object: its source through the layer's spawnable
// tables, its shared data, and the state it carried, recorded so nothing is sent again unchanged.
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "multiplayer/sync/StateDocuments.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/transport/UtcClock.h"
#include "tests/multiplayer/sync/SyncTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

using Testing::Queued;

class RegistrationDescriptionTest : public Testing::SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // Time stands still at 1,800,000,000 seconds, given in milliseconds. Several passes within
        // one test therefore see a registration request of age zero, and none of them runs out.
        UtcClock::SetSource([] { return std::int64_t{1'800'000'000} * 1000; });
    }
    void TearDown() override {
        // The clock source is not part of the fixture, so it is put back here, or the fixed time
        // would carry over into later tests.
        UtcClock::SetSource(nullptr);
        SyncTest::TearDown();
    }

    // A networked object the pass will find, owned by nobody in particular.
    Ref<NetworkObject> Networked(const std::string& name) {
        const Ref<NetworkObject> component = GameObject::Create(name)->AddComponent<NetworkObject>();
        component->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
        return component;
    }

    // The value of the "GameObject-New" queued for `component` by one full pass.
    OrderedJson Announced(const Ref<NetworkObject>& component) {
        // A pass without a reference object covers the whole scene. Taking the queue also empties
        // it, so a test that checks the queue after a later pass sees only what that pass added.
        layer->SyncScene({});
        const std::int32_t id = component->gameObject()->GetInstanceID();
        for (const Queued& q : TakeTcp()) {
            // One pass can announce several new objects, so the instance id has to match as well
            // as the command.
            if (q.command == "GameObject-New" && q.objectId == id) return std::get<JObject>(q.value).value;
        }
        // This records the failure without leaving the function, which still has to return a
        // value; the fatal ASSERT macros cannot be used where a value is returned.
        ADD_FAILURE() << "no GameObject-New for " << component->gameObject()->name();
        return OrderedJson::object();
    }

    // Only the type and the path matter to these tests, so the flags and lists stay false and
    // empty.
    static LocalGameObjectInfo Template(NetworkGameObjectTypeLocal type, const char* path) {
        return LocalGameObjectInfo(type, path, false, false, {}, {});
    }
};

// The source in an announcement comes from the layer's tables and not from the object itself: a
// template is looked up by name, an addressable asset by its GUID.
TEST_F(RegistrationDescriptionTest, SourceResolvesThroughTheLayersTablesFirstEntryFirst) {
    const Ref<GameObject> first = GameObject::Create("Trailer");
    const Ref<GameObject> second = GameObject::Create("Trailer");
    // Both templates are called "Trailer", so a lookup by name stops at the first. A copy of the
    // second one is therefore announced as "Prefab" with "Trailers/Flatbed", not as a scene object
    // with "Trailers/Tanker".
    layer->dynamicMultiplayerLocalGameObjects = {
        {first, Template(NetworkGameObjectTypeLocal::Prefab, "Trailers/Flatbed")},
        {second, Template(NetworkGameObjectTypeLocal::SceneObject, "Trailers/Tanker")}};
    // The table's reference and the one given to the copy below are separate objects with the same
    // GUID, so a comparison of pointers would find nothing.
    layer->dynamicMultiplayerLocalAssetReferenceGameObjects = {
        {std::make_shared<AssetReference>("aa11"),
         LocalAssetReferenceGameObjectInfo("Trucks/Rental", false, false, {}, {})}};

    const struct {
        const char* what;
        NetworkObjectSourceType type;
        Ref<GameObject> templateObject;
        const char* guid;
        const char* sourceType;
        const char* sourcePath;
    } cases[] = {
        {"the second template has the first's name: the first entry answers",
         NetworkObjectSourceType::LocalTemplate, second, nullptr, "Prefab", "Trailers/Flatbed"},
        {"an asset reference by its GUID",
         NetworkObjectSourceType::AddressableAsset,
         {},
         "aa11",
         "Addressable",
         "Trucks/Rental"},
        {"an asset the table lacks", NetworkObjectSourceType::AddressableAsset, {}, "ff00", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh object, because one that is already registered is not announced
        // again by the next pass.
        const Ref<NetworkObject> copy = Networked("Copy");
        copy->sourceType = c.type;
        copy->sourceGameObject = c.templateObject;
        if (c.guid) copy->sourceAssetReferenceGameObject = std::make_shared<AssetReference>(c.guid);
        const OrderedJson announced = Announced(copy);
        EXPECT_EQ(announced["sourceType"], c.sourceType);
        // An asset missing from the table gives an empty type and an empty path, but the object is
        // still announced.
        EXPECT_EQ(announced["sourcePath"], c.sourcePath);
    }
}

// The change comparison resolves the source the same way, so a confirmed copy of a template does
// not look changed at every pass.
TEST_F(RegistrationDescriptionTest, ConfirmedTemplateCopySendsNoChange) {
    const Ref<GameObject> trailer = GameObject::Create("Trailer");
    layer->dynamicMultiplayerLocalGameObjects = {
        {trailer, Template(NetworkGameObjectTypeLocal::Prefab, "Trailers/Flatbed")}};
    // The copy's own name matches no table entry; the source is found through sourceGameObject,
    // which still points to the template.
    const Ref<NetworkObject> copy = Networked("Trailer(Clone)");
    copy->sourceType = NetworkObjectSourceType::LocalTemplate;
    copy->sourceGameObject = trailer;
    ASSERT_EQ(Announced(copy)["sourcePath"], "Trailers/Flatbed");
    // Once the object is ready, a pass compares its description with the copy last sent. If the
    // source were resolved differently there, this unchanged object would send a
    // GameObject-Change.
    copy->ready = true;
    layer->SyncScene({});
    EXPECT_TRUE(TakeTcp().empty());
}

// The label of each entry follows the type of the value that was set: a bool gives "Boolean", a
// 32-bit integer "Int32", a float "Single". Setting "gear" a second time replaces 3 by 4 and
// leaves it the second key.
TEST_F(RegistrationDescriptionTest, DataCarriesTheObjectsValuesWithTheirTypesInTableOrder) {
    mp->gameManager = true;  // the privilege to change the object's data
    const Ref<NetworkObject> truck = Networked("Truck");
    ASSERT_TRUE(truck->GameObjectDataSet("lights", true));
    ASSERT_TRUE(truck->GameObjectDataSet("gear", std::int32_t{3}));
    // 12.5 here and -4.5 below are exact as floats, so they are written with the same digits as in
    // the expected text.
    ASSERT_TRUE(truck->GameObjectDataSet("speed", 12.5f));
    ASSERT_TRUE(truck->GameObjectDataSet("colour", std::string("red")));
    ASSERT_TRUE(truck->GameObjectDataSet("hitch", Vector3{0.0f, 1.0f, -4.5f}));
    ASSERT_TRUE(truck->GameObjectDataSet("gear", std::int32_t{4}));  // keeps its first place

    const OrderedJson data = Announced(truck)["data"];
    const OrderedJson expected = OrderedJson::parse(R"({
        "lights": {"Value": true, "Type": "Boolean"},
        "gear": {"Value": 4, "Type": "Int32"},
        "speed": {"Value": 12.5, "Type": "Single"},
        "colour": {"Value": "red", "Type": "String"},
        "hitch": {"Value": {"x": 0.0, "y": 1.0, "z": -4.5}, "Type": "Vector3"}})");
    // Comparing the written text checks the key order and the form of the numbers as well as the
    // values; a 0.0 must not come out as 0.
    EXPECT_EQ(data.dump(), expected.dump());
    EXPECT_EQ(truck->sendPrevGameObjectData["data"], data) << "the copy last sent holds the data too";
}

// The announcement carries the whole data, so what was pending before it is not sent again once the
// object is ready, and a clear made before it cannot wipe the values it carried.
TEST_F(RegistrationDescriptionTest, AnnouncementTakesOverThePendingData) {
    mp->gameManager = true;
    const Ref<NetworkObject> truck = Networked("Truck");
    // Set, clear and set again leave one value, so "horn" must be missing from the announcement
    // and the data has size 1.
    truck->GameObjectDataSet("horn", true);
    truck->GameObjectDataClear();
    truck->GameObjectDataSet("lights", true);
    ASSERT_EQ(Announced(truck)["data"].size(), 1u);
    EXPECT_TRUE(truck->gameObjectDataPending.empty());

    truck->ready = true;
    // A clear still pending here would be sent after the announcement and would wipe "lights",
    // which the announcement has already delivered.
    truck->GameObjectDataPendingProcess();
    EXPECT_TRUE(TakeTcp().empty()) << "nothing pending is left to send";
    EXPECT_TRUE(truck->GameObjectDataGet<bool>("lights"));
}

// An object without data still carries the key, with an empty object as its value and not null.
TEST_F(RegistrationDescriptionTest, AnnouncedEmptyDataIsAnEmptyObject) {
    const OrderedJson announced = Announced(Networked("Bare"));
    // The presence is asserted first, because a constant JSON object must not be indexed by a key
    // it lacks.
    ASSERT_TRUE(announced.contains("data"));
    EXPECT_TRUE(announced["data"].is_object());
    EXPECT_TRUE(announced["data"].empty());
}

// The stored hashes are the first-gate hashes of what the announcement carried: the step that
// compares them finds nothing to send until the object moves, turns, scales or flips.
TEST_F(RegistrationDescriptionTest, StoredHashesMatchTheAnnouncedState) {
    const Ref<NetworkObject> truck = Networked("Truck");
    NetworkObjectSpecs& specs = *truck->specs;
    specs.syncActive(true);
    specs.syncPosition(true);
    specs.syncRotation(true);
    specs.syncRigidbody(true);
    const Ref<GameObject> object = truck->gameObject();
    const Ref<Transform> transform = object->transform();
    // The state has to be in place before the pass, since the hashes are taken from what the
    // object holds when it is announced.
    transform->SetLocalPosition({12.0f, 0.5f, -30.25f});
    transform->SetLocalRotation(Quaternion::Euler(0.0f, 90.0f, 5.0f));
    // The scale is changed although its synchronisation was not switched on, so the missing scale
    // hash below is due to the setting and not to an unchanged scale.
    transform->SetLocalScale({2.0f, 2.0f, 2.0f});
    const Ref<Physics::Rigidbody> body = object->AddComponent<Physics::Rigidbody>();
    Announced(truck);

    const std::int32_t id = object->GetInstanceID();
    // The expected values are computed from the local transform with the same hash functions, so
    // the test holds no fixed numbers and stays valid if the hashing changes.
    EXPECT_EQ(layer->hashCode_instanceList_SyncPosition.at(id), SyncHash::Vector(transform->localPosition()));
    EXPECT_EQ(layer->hashCode_instanceList_SyncRotation.at(id), SyncHash::Quat(transform->localRotation()));
    EXPECT_EQ(layer->hashCode_instanceList_SyncActive.at(id), SyncHash::Bool(true));
    EXPECT_EQ(layer->hashCode_instanceList_SyncRigidbody.at(id),
              StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(*body));
    // The entry exists but is empty; at() would throw if the registration had not created it.
    EXPECT_TRUE(layer->hashCode_instanceList_SyncRigidbody_.at(id).empty());
    EXPECT_FALSE(layer->hashCode_instanceList_SyncScale.contains(id)) << "scale is not synchronised";
    EXPECT_FALSE(layer->hashCode_instanceList_SyncSplineController.contains(id));
    EXPECT_NE(layer->hashCode_instanceList_SyncPosition.at(id), 0) << "0 would ask for a full send";
}

// When the setting is on but the object has no body, both entries are still created: the hash is
// 0, the value that asks for a full send, and the body handle is empty.
TEST_F(RegistrationDescriptionTest, RigidBodyAskedForButAbsentKeepsTheRegistrationsMarker) {
    const Ref<NetworkObject> truck = Networked("Truck");
    truck->specs->syncRigidbody(true);
    Announced(truck);
    const std::int32_t id = truck->gameObject()->GetInstanceID();
    EXPECT_EQ(layer->hashCode_instanceList_SyncRigidbody.at(id), 0);
    EXPECT_FALSE(layer->instanceList_SyncRigidbody.at(id));
}

}  // namespace
}  // namespace Orvex::MP
