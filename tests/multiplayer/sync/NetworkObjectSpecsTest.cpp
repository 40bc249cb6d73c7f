/*
 * Checks the settings record of a networked object: its defaults, its change event, its link to a
 * shared config record, the table that drives copying and naming, and access by member name. A
 * writer stores into the record's own field and raises onChange only when that field changes,
 * while a reader takes the value from the connected record if there is one. The first tests use
 * bare records. The later ones use whole objects from the test scene, where assigning a config
 * links the two records and validation decides whether that link stays. The last test reaches the
 * same record through the layer's MemberAccess, as a received change would.
 */
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/NetworkObjectSpecs.h"

#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace Orvex::MP {
namespace {

// Counts how often a record raises onChange. The listener keeps a raw pointer to the counter, so a
// Counter must stay alive and unmoved for as long as the watched record can still raise.
struct Counter {
    int raised = 0;
    void Watch(NetworkObjectSpecs& specs) {
        specs.onChange->AddListener([this] { ++raised; });
    }
};

TEST(NetworkObjectSpecs, NewRecordHasTheDefaults) {
    const NetworkObjectSpecs specs;
    EXPECT_TRUE(specs.syncActive());
    EXPECT_FALSE(specs.syncPosition());
    EXPECT_FALSE(specs.syncRotation());
    EXPECT_FALSE(specs.syncScale());
    EXPECT_EQ(specs.syncPositionLerp(), NetworkObjectPositionMovement::SlerpUnclamped);
    EXPECT_EQ(specs.syncRotationLerp(), NetworkObjectRotationLerp::Slerp);
    EXPECT_EQ(specs.syncScaleLerp(), NetworkObjectScaleLerp::Slerp);
    EXPECT_EQ(specs.whoIsTheOwner(), WhoIsTheOwner::Owned);
    EXPECT_EQ(specs.transportType(), TransportType::Relible);
    EXPECT_EQ(specs.floatPrecisionCompare(), -1);
    EXPECT_EQ(specs.sendFullData(), 0);
    EXPECT_EQ(specs.enableOtherPlayerComponents(), std::nullopt);
    EXPECT_EQ(specs.removeOtherPlayerGameObjects_Condition(), OtherPlayerObjectActions::Immediately);
    // ASSERT rather than EXPECT, because the next line dereferences the pointer and a null axis
    // record would crash the test instead of failing it.
    for (const SpecAxes& axes : {specs.syncPositionXYZ(), specs.syncRotationXYZ(), specs.syncScaleXYZ()}) {
        ASSERT_TRUE(axes);
        EXPECT_TRUE(axes->X && axes->Y && axes->Z);
    }
    // SpecAxes is a shared pointer, so this compares identity, not contents: both records hold
    // three trues and must still differ. With one common record, switching off Y for the position
    // would switch it off for the rotation too.
    EXPECT_NE(specs.syncPositionXYZ(), specs.syncRotationXYZ()) << "each channel has its own record";
    ASSERT_TRUE(specs.onChange && specs.onStart() && specs.onSyncUpdate() && specs.onGameObjectDataAll());
    ASSERT_TRUE(specs.onGameObjectDataByName());
    EXPECT_TRUE(specs.onGameObjectDataByName()->empty());
    EXPECT_FALSE(specs.connectedSpecs());
}

// Enumerators built from plain integers tie each number to its name, so inserting or reordering
// members fails here even if the C++ code that uses the names still compiles. A number with no
// member, such as 9 for WhoIsTheOwner, gives "?" and not a null pointer.
TEST(NetworkObjectSpecs, EnumerationsKeepTheirNumbersAndSpelling) {
    EXPECT_STREQ(NameOf(TransportType::Relible), "Relible");
    EXPECT_STREQ(NameOf(TransportType::Unrelible), "Unrelible");
    EXPECT_STREQ(NameOf(NetworkObjectPositionMovement{0}), "SlerpUnclamped");
    EXPECT_STREQ(NameOf(NetworkObjectRotationLerp{0}), "Slerp");
    EXPECT_STREQ(NameOf(NetworkObjectScaleLerp{3}), "LerpUnclamped");
    EXPECT_STREQ(NameOf(WhoIsTheOwner{2}), "IfTheManagerIsTheOwner");
    EXPECT_STREQ(NameOf(OtherPlayerObjectActions{6}), "GrandChildrenComponentCheck");
    EXPECT_STREQ(NameOf(NetworkGameObjectTypeLocal{6}), "Remote_OrvexMod");
    EXPECT_STREQ(NameOf(NetworkGameObjectTypeRemote{0}), "AddressableRemote");
    EXPECT_STREQ(NameOf(NetworkObjectSourceType{2}), "AddressableAsset");
    EXPECT_STREQ(NameOf(WhoIsTheOwner{9}), "?");
}

TEST(NetworkObjectSpecs, WritersRaiseOnlyOnAChangeOfTheirOwnField) {
    NetworkObjectSpecs specs;
    Counter counter;
    counter.Watch(specs);
    // False to true raises once; the second call finds the field already true and stays silent.
    specs.syncPosition(true);
    specs.syncPosition(true);
    EXPECT_EQ(counter.raised, 1) << "the same value twice raises once";
    specs.addOtherPlayerComponents(std::nullopt);
    EXPECT_EQ(counter.raised, 1) << "none over none";
    // An optional holding an empty text is not equal to an empty optional, so this counts as a
    // change.
    specs.addOtherPlayerComponents(std::string());
    EXPECT_EQ(counter.raised, 2) << "\"\" over none";
    // Both values are stored as given, even 42, which names no position movement, and each raises
    // once: 2 + 2 = 4.
    specs.distance(-4.0f);
    specs.syncPositionLerp(NetworkObjectPositionMovement{42});
    EXPECT_EQ(counter.raised, 4);
    EXPECT_EQ(specs.distance(), -4.0f) << "nothing is range-checked";
    EXPECT_EQ(static_cast<int>(specs.syncPositionLerp()), 42);

    // The axis writer compares pointers, so handing over another record is a change. Edits made
    // later through the shared pointer bypass the writer: readers see Y as false at once, but
    // listeners are not told. Code that edits axes in place has to call ChangeSpecs itself if
    // listeners must know.
    const SpecAxes shared = std::make_shared<XYZBooleans>();
    specs.syncScaleXYZ(shared);
    EXPECT_EQ(counter.raised, 5);
    shared->Y = false;
    EXPECT_EQ(counter.raised, 5) << "a change inside a shared axis record raises nothing";
    EXPECT_FALSE(specs.syncScaleXYZ()->Y);

    // ChangeSpecs raises without any field having changed.
    specs.ChangeSpecs();
    EXPECT_EQ(counter.raised, 6);
    // onChange may be null. ChangeSpecs and the writers must check for that before raising, and
    // the write itself still has to happen.
    specs.onChange.reset();
    specs.ChangeSpecs();  // no event: nothing happens
    specs.syncRotation(true);
    EXPECT_TRUE(specs.syncRotation());
}

// Builds the chain a to b to c with a different owner value in b and c, so that each read shows
// which record it came from.
TEST(NetworkObjectSpecs, ConnectionIsReadOneLevelDeepAndNeverWritten) {
    auto a = std::make_shared<NetworkObjectSpecs>();
    auto b = std::make_shared<NetworkObjectSpecs>();
    auto c = std::make_shared<NetworkObjectSpecs>();
    Counter counter;
    counter.Watch(*a);
    b->whoIsTheOwner(WhoIsTheOwner::Shared);
    c->whoIsTheOwner(WhoIsTheOwner::IfTheManagerIsTheOwner);
    c->syncScale(true);
    b->connectedSpecs(c);

    // Connecting is itself a change of a's own field and raises once. Reading a then yields b's
    // stored Shared; following the chain to its end would give IfTheManagerIsTheOwner and a true
    // syncScale.
    a->connectedSpecs(b);
    EXPECT_EQ(counter.raised, 1);
    EXPECT_EQ(a->whoIsTheOwner(), WhoIsTheOwner::Shared) << "B's own field, not C's";
    EXPECT_FALSE(a->syncScale());

    // The writer compares with a's own field, which is still Owned, so it raises although the
    // value a reader sees stays Shared.
    a->whoIsTheOwner(WhoIsTheOwner::IfTheManagerIsTheOwner);
    EXPECT_EQ(counter.raised, 2);
    EXPECT_EQ(a->whoIsTheOwner(), WhoIsTheOwner::Shared) << "kept in the own field, not read";
    EXPECT_EQ(c->whoIsTheOwner(), WhoIsTheOwner::IfTheManagerIsTheOwner);
    // While b is connected to c, reading b would show c's value. Dropping that link first exposes
    // b's own field and proves that the write to a did not land there.
    b->connectedSpecs(nullptr);
    EXPECT_EQ(b->whoIsTheOwner(), WhoIsTheOwner::Shared) << "never written through";

    // Disconnecting raises again and brings the value stored in the meantime to light.
    a->connectedSpecs(nullptr);
    EXPECT_EQ(counter.raised, 3);
    EXPECT_EQ(a->whoIsTheOwner(), WhoIsTheOwner::IfTheManagerIsTheOwner);
    EXPECT_EQ(a->connectedSpecs(), nullptr);
}

TEST(NetworkObjectSpecs, OneTableGivesCopyOrderAndDescriptionKeys) {
    const auto settings = NetworkObjectSpecs::Settings();
    ASSERT_EQ(settings.size(), 76u);
    std::set<std::string> names;
    for (const auto& s : settings) names.insert(s.name);
    // The set drops duplicates, so equal sizes mean that no two settings share a name. Access by
    // name and description keys depend on that.
    EXPECT_EQ(names.size(), settings.size());
    EXPECT_STREQ(settings[1].name, "whoIsTheOwner") << "declaration order";
    EXPECT_STREQ(settings[3].name, "createOrDestroy");
    EXPECT_STREQ(settings[27].name, "enableOtherPlayerComponents");

    // Copy order differs from declaration order: createOrDestroy moves from position 3 to position
    // 1, ahead of whoIsTheOwner. Since each copied setting can raise onChange, this order is also
    // the order in which listeners see the changes.
    std::vector<std::string> copy;
    for (const auto* s : NetworkObjectSpecs::CopyOrder()) copy.push_back(s->name);
    const std::vector<std::string> head{"onChangeSyncScene", "createOrDestroy", "whoIsTheOwner",
                                        "transportType",     "sendFullData",    "useWorldPositionRotation"};
    EXPECT_EQ(std::vector<std::string>(copy.begin(), copy.begin() + 6), head);
    EXPECT_EQ(copy[26], "distanceStopSyncSplineController");
    // The setting that names the components comes after its six condition settings, at 27 + 6 = 33
    // instead of its declared position 27. A listener reacting to it therefore finds the
    // conditions already copied.
    const std::vector<std::string> family{"enableOtherPlayerComponents_Condition",
                                          "enableOtherPlayerComponents_Condition_Delay",
                                          "enableOtherPlayerComponents_Condition_RepeatSecond",
                                          "enableOtherPlayerComponents_Condition_MaximumRunningTime",
                                          "enableOtherPlayerComponents_Condition_Value",
                                          "enableOtherPlayerComponents_Condition_Exist",
                                          "enableOtherPlayerComponents"};
    EXPECT_EQ(std::vector<std::string>(copy.begin() + 27, copy.begin() + 34), family);
    EXPECT_EQ(copy.back(), "removeOtherPlayerGameObjects");
    int described = 0;
    for (const auto* s : NetworkObjectSpecs::CopyOrder()) described += s->described ? 1 : 0;
    EXPECT_EQ(described, 75) << "every copied setting but onChangeSyncScene is a description key";
}

TEST(NetworkObjectSpecs, CopyReadsThroughTheSourceConnectionAndSharesAxes) {
    auto config = std::make_shared<NetworkObjectSpecs>();
    config->syncPosition(true);
    config->passiveOtherPlayerGameObjects_Condition_Delay(2.5f);
    config->removeOtherPlayerComponents(std::string("Rigidbody"));
    NetworkObjectSpecs selector;
    selector.connectedSpecs(config);
    // The two records now disagree, so a copy that read the selector's own field would give the
    // target false.
    selector.syncPosition(false);  // own field, hidden by the connection

    NetworkObjectSpecs target;
    Counter counter;
    counter.Watch(target);
    // Copying goes through the target's writers, so only fields that differ raise. The three axis
    // records count although their contents are equal, because their pointers differ: 3 + 3 = 6.
    target.CopySettingsFrom(selector);
    EXPECT_TRUE(target.syncPosition());
    EXPECT_EQ(target.passiveOtherPlayerGameObjects_Condition_Delay(), 2.5f);
    EXPECT_EQ(target.removeOtherPlayerComponents(), std::optional<std::string>("Rigidbody"));
    EXPECT_EQ(target.syncPositionXYZ(), config->syncPositionXYZ()) << "shared, not duplicated";
    EXPECT_EQ(counter.raised, 6) << "three settings and three axis records changed";
    EXPECT_FALSE(target.connectedSpecs()) << "the connection is not copied";
    EXPECT_NE(target.onStart(), config->onStart()) << "events are not copied";
}

class SpecsConfigTest : public Testing::SyncTest {};

TEST_F(SpecsConfigTest, ConfigChangeRaisesOnlyTheConfigsEvent) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    const Ref<NetworkObjectConfig> config = GameObject::Create("Config")->AddComponent<NetworkObjectConfig>();
    object->config(config);
    EXPECT_EQ(object->specs->connectedSpecs(), config->specs);
    // The counters start after the config is assigned, since connecting raises onChange on the
    // object's record and would spoil the expected zero.
    Counter objectCounter, configCounter;
    objectCounter.Watch(*object->specs);
    configCounter.Watch(*config->specs);
    config->specs->whoIsTheOwner(WhoIsTheOwner::Shared);
    EXPECT_EQ(configCounter.raised, 1);
    EXPECT_EQ(objectCounter.raised, 0);
    EXPECT_EQ(object->specs->whoIsTheOwner(), WhoIsTheOwner::Shared) << "read without being told";
}

TEST_F(SpecsConfigTest, ValidationOfASelectorObjectDropsItsConfig) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    const Ref<NetworkObjectConfig> config = GameObject::Create("Config")->AddComponent<NetworkObjectConfig>();
    object->config(config);
    // The flag serves as a probe: OnValidate resets it, so a false value afterwards shows that
    // validation ran.
    object->processGameObject = true;
    object->OnValidate();
    EXPECT_TRUE(object->config()) << "a scene-placed object keeps its config";
    EXPECT_FALSE(object->processGameObject);

    // With the selector status on and a selector assigned, validation must clear the config and
    // also the link between the records; otherwise the settings would still be read from the
    // dropped config.
    object->objectSelectorStatus = true;
    object->objectSelector = GameObject::Create("Selector")->AddComponent<Probe>();
    object->OnValidate();
    EXPECT_FALSE(object->config());
    EXPECT_FALSE(object->specs->connectedSpecs());
}

TEST_F(SpecsConfigTest, ADestroyedConfigReadsAsNone) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    const Ref<NetworkObjectConfig> config = GameObject::Create("Config")->AddComponent<NetworkObjectConfig>();
    object->config(config);
    // The local reference outlives the destroyed component, so validation has to recognise the
    // destroyed state and cannot rely on references having gone.
    Object::DestroyImmediate(config->gameObject());
    object->OnValidate();
    EXPECT_FALSE(object->specs->connectedSpecs());
}

TEST_F(SpecsConfigTest, OwnSettingsChangeRevalidates) {
    const Ref<NetworkObject> object = MakeObject("Truck");
    // The listener that revalidates on a settings change is attached when the object starts.
    // Without this frame the write below would leave the flag true.
    Frame();  // start: validation and its listener
    object->processGameObject = true;
    object->specs->syncScale(true);
    EXPECT_FALSE(object->processGameObject);
}

}  // namespace
}  // namespace Orvex::MP

namespace Orvex::MP {
namespace {

using SpecsByName = Testing::SyncTest;

// The receiving side changes an object's settings by name through its "specs" property.
TEST_F(SpecsByName, TheLayersMemberAccessReachesAndChangesTheSettingsOfSpecs) {
    const Ref<NetworkObject> object = MakeObject("Crate");
    MemberAccess& access = layer->access;
    // Keeping the pointer lets the test tell a change inside the record from a replacement of the
    // record.
    const std::shared_ptr<NetworkObjectSpecs> own = object->specs;

    ASSERT_TRUE(access.ChangeProperty(*object, "specs", "syncPosition", true).Ok());
    EXPECT_TRUE(own->syncPosition()) << "changed in place on the component's own record";
    ASSERT_TRUE(access.ChangeProperty(*object, "specs", "whoIsTheOwner", std::string("Shared")).Ok());
    EXPECT_EQ(own->whoIsTheOwner(), WhoIsTheOwner::Shared) << "an enumeration from its member name";
    // The value is converted to the type of the setting: the float 3.0 arrives as the integer 3,
    // just as a text is turned into an enumeration member above.
    ASSERT_TRUE(access.ChangeProperty(*object, "specs", "sendFullData", 3.0f).Ok());
    EXPECT_EQ(own->sendFullData(), 3);

    const auto position = access.ReadProperty(*object, "specs", "syncPosition");
    ASSERT_TRUE(position.has_value());
    EXPECT_TRUE(std::get<bool>(*position));
    EXPECT_EQ(access.ReadPropertyHashCode(*object, "specs", "sendFullData"), 3);
    EXPECT_EQ(access.GetPropertyAndFieldKey(*object, "specs", "syncPosition"),
              "Orvex.MP.NetworkObject.specs.syncPosition");

    // A failed conversion must leave the previous value in place, not fall back to a default.
    EXPECT_FALSE(access.ChangeProperty(*object, "specs", "whoIsTheOwner", std::string("Nobody")).Ok())
        << "no member of that name";
    EXPECT_EQ(own->whoIsTheOwner(), WhoIsTheOwner::Shared);
    EXPECT_FALSE(access.ChangeProperty(*object, "specs", NetValue(std::int32_t{1})).Ok())
        << "the record itself is not writable from the network";
    EXPECT_EQ(object->specs, own);
}

}  // namespace
}  // namespace Orvex::MP
