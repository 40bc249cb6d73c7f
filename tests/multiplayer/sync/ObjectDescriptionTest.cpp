/*
 * Tests the JSON description that announces a networked object to other players, the smaller
 * change forms taken from it, and the angle and data value conversions it relies on. The fixture's
 * GoldenCab builds one richly configured object and also fills the shared context, so it has to
 * run before a test describes that object. A description then goes three ways: against a golden
 * file, against a later build to find the keys that differ, and beside the hashes recorded during
 * the build. The two suites at the end use no fixture and run tables of inputs and expected
 * results.
 */
#include "multiplayer/sync/ObjectDescription.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/StateDocuments.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/TriggerCollider.h"
#include "tests/support/EngineTestSupport.h"

#include <fstream>
#include <sstream>

using namespace Orvex::MP;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a missing golden file shows
// up as a failed comparison in the calling test.
std::string ReadFile(const std::string& name) {
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/tests/multiplayer/sync/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The list keeps the order in which the object yields its keys, so comparing two lists checks the
// key order as well as which keys are present.
std::vector<std::string> Keys(const OrderedJson& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

class ObjectDescriptionTest : public EngineTest {
protected:
    // Runs before every test body, so the physics, spline, transport and sync types are registered
    // by the time a helper attaches components.
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    }

    // Without a parent the new object is a scene root. The component is returned instead of the
    // object, and callers reach the object through gameObject().
    Ref<NetworkObject> Networked(const std::string& name, Ref<Transform> parent = {}) {
        return GameObject::Create(name, parent)->AddComponent<NetworkObject>();
    }

    // Truck (100, 0, 50) / Body (0, 1, 0) / [Frame, Cab (1.5, 0.25, -3), scale (1, 2, 1)]; Cab is
    // networked through the config "CabConfig", made from the template "CabTemplate", and carries
    // the rigid body and the follower of the state documents' golden file.
    Ref<NetworkObject> GoldenCab() {
        // Truck and Body are stored in the fixture because the golden test later compares their
        // instance ids with the "parents" list.
        truck = GameObject::Create("Truck");
        truck->transform()->SetLocalPosition({100.0f, 0.0f, 50.0f});
        body = GameObject::Create("Body", truck->transform());
        body->transform()->SetLocalPosition({0.0f, 1.0f, 0.0f});
        // Created before Cab so that Cab is not Body's first child; its sibling index then differs
        // from that of an only child.
        GameObject::Create("Frame", body->transform());
        Ref<NetworkObject> cab = Networked("Cab", body->transform());

        Ref<NetworkObjectConfig> config =
            GameObject::Create("CabConfig")->AddComponent<NetworkObjectConfig>();
        // These settings belong to the config component, not to Cab's own specs. Cab reads them
        // once the config is connected below, which is why a later edit through cab->config()
        // shows up in Cab's description.
        NetworkObjectSpecs& s = *config->specs;
        s.createOrDestroy(true);
        s.whoIsTheOwner(WhoIsTheOwner::Shared);
        s.transportType(TransportType::Unrelible);
        s.sendFullData(2500);
        s.syncPosition(true);
        s.syncPositionXYZ(std::make_shared<XYZBooleans>(XYZBooleans{true, false, true}));
        s.syncRotation(true);
        s.syncRigidbody(true);
        s.syncSplineController(true);
        s.distanceTracking(true);
        s.distance(12.5f);
        s.distanceStopSyncPosition(true);
        s.enableOtherPlayerComponents_Condition(OtherPlayerObjectActions::Delayed);
        s.enableOtherPlayerComponents_Condition_Delay(0.1f);
        s.enableOtherPlayerComponents_Condition_Value(std::string("Light"));
        s.enableOtherPlayerComponents(std::string("Light;Horn"));
        cab->config(config);
        cab->objectSelectorStatus = true;
        cab->sourceType = NetworkObjectSourceType::LocalTemplate;
        // This is a new object that merely shares its name with the template entries added to the
        // context below, so the source can be found by name but not by object identity.
        cab->sourceGameObject = GameObject::Create("CabTemplate");
        cab->detectTriggerColliderList = {
            std::make_shared<TriggerCollider>(TriggerCollider{"Depot", {}, false, {}}),
            std::make_shared<TriggerCollider>(TriggerCollider{"Weighbridge", {}, false, {}})};
        auto tunnel = std::make_shared<StopSyncCollider>();
        tunnel->name = "Tunnel";
        cab->detectStopSyncColliderList = {tunnel};
        AddGoldenBody(*cab->gameObject());
        AddGoldenFollower(*cab->gameObject());
        // Placed after the follower, which puts its object on the (empty) spline when attached.
        cab->gameObject()->transform()->SetLocalPosition({1.5f, 0.25f, -3.0f});
        cab->gameObject()->transform()->SetLocalScale({1.0f, 2.0f, 1.0f});

        context.floatingOriginClient = {7.0f, 0.0f, -7.0f};  // not applied: Cab travels locally
        // Two entries are called "CabTemplate", one with the path "prefabs/cab" and one with
        // "second/cab". The described source path therefore depends on which of them the lookup
        // takes, so keep their order when editing this list. "Trailer" comes first so that the
        // match is not simply the first entry.
        context.localTemplates = {
            {GameObject::Create("Trailer"), LocalGameObjectInfo(NetworkGameObjectTypeLocal::Prefab,
                                                                "prefabs/trailer", false, false, {}, {})},
            {GameObject::Create("CabTemplate"),
             LocalGameObjectInfo(NetworkGameObjectTypeLocal::Prefab, "prefabs/cab", false, false, {}, {})},
            {GameObject::Create("CabTemplate"), LocalGameObjectInfo(NetworkGameObjectTypeLocal::Addressable,
                                                                    "second/cab", false, false, {}, {})},
        };
        // One value of each of five kinds: integer, float, string, boolean and vector. The float
        // 0.1f has no exact binary form, so it also exercises how floats are printed.
        context.data = {{"fuel", std::int32_t{42}},
                        {"load", 0.1f},
                        {"driver", std::string("Ana")},
                        {"lights", true},
                        {"spawn", Vector3{1.0f, -2.5f, 3.0f}}};
        return cab;
    }

    static void AddGoldenBody(GameObject& object) {
        Ref<Physics::Rigidbody> b = object.AddComponent<Physics::Rigidbody>();
        b->SetMass(1234.5f);
        b->SetDrag(0.1f);
        b->SetAngularDrag(0.05f);
        b->SetUseGravity(false);
        b->SetIsKinematic(true);
        b->SetInterpolation(Physics::RigidbodyInterpolation::Extrapolate);
        b->SetCollisionDetectionMode(Physics::CollisionDetectionMode::ContinuousSpeculative);
        // Two constraints joined into one flag value, so the description has to carry a
        // combination and not just a single named member.
        b->SetConstraints(Physics::RigidbodyConstraints::FreezePositionX |
                          Physics::RigidbodyConstraints::FreezeRotation);
        b->SetCenterOfMass({0.25f, -1.5f, 3.1f});
        b->SetInertiaTensor({2.0f, 3.3f, 4.0f});
        // Already of unit length, since 0.6 * 0.6 + 0.8 * 0.8 = 0.36 + 0.64 = 1, so normalising it
        // would change nothing beyond rounding.
        b->SetInertiaTensorRotation(Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
        // The low 31 bits are set and the top bit is clear. That is the largest signed 32-bit
        // value, so the mask reads the same whether it is written as signed or unsigned.
        b->SetIncludeLayers(LayerMask(0x7FFFFFFF));
        b->SetExcludeLayers(LayerMask(0x7FFFFFFF));
    }

    static void AddGoldenFollower(GameObject& object) {
        using namespace Splines;
        Ref<GameObject> roads = GameObject::Create("Roads");
        // The spline sits one level below a root, so its hierarchy path "Roads/MainRoad" differs
        // from its plain object name "MainRoad".
        Ref<GameObject> road = GameObject::Create("MainRoad", roads->transform());
        Ref<SplineFollower> f = object.AddComponent<SplineFollower>();
        f->SetSpline(road->AddComponent<Spline>());
        f->SetUpdateIn(UpdateMethod::FixedUpdate);
        f->SetTargetComponent(FollowTarget::Rigidbody);
        f->SetUseCache(false);
        f->SetPositionMode(PositionMode::Relative);
        f->SetRelativePosition(0.25f);
        f->SetMoveMode(MoveMode::Relative);
        f->SetSpeed(12.5f);
        f->SetMovementDirection(MovementDirection::Backward);
        f->SetClamping(ClampMode::PingPong);
        // 2 | 8 is 10, two separate bits at once; the cast is needed because the value is put
        // together from plain integers.
        f->SetMotionConstraints(static_cast<MotionConstraints>(2 | 8));
        f->SetPlayAutomatically(false);
        f->SetConnectionBehavior(ConnectionBehavior::RandomConnection);
        f->SetAllowDirectionChange(false);
        f->SetOrientationMode(OrientationMode::SplineNormal);
        f->SetOrientationAxis(OrientationAxis::NegativeX);
        f->SetIgnoreDirection(true);
        f->SetDirectionDampingTime(0.3f);
        f->SetUpDampingTime(1.75f);
        f->SetOffsetAngle(-45.5f);
        f->SetOffsetRadius(0.7f);
        f->SetOffsetCompensation(true);
    }

    // Filled by GoldenCab alone; both stay empty in tests that do not call it.
    Ref<GameObject> truck;
    Ref<GameObject> body;
    // Everything a build reads besides the object itself: the floating origin, the local templates
    // and assets, and the data values. GoogleTest creates a new fixture for each test, so entries
    // set in one test do not reach the next.
    DescriptionContext context;
};

TEST_F(ObjectDescriptionTest, NewObjectAnnouncementMatchesTheGoldenTextByteForByte) {
    const Ref<NetworkObject> cab = GoldenCab();
    OrderedJson description = BuildObjectDescription(*cab, context);
    // Extends the description in place. It has to run before the keys are compared, because the
    // key list and the golden text cover the finished announcement.
    ObjectDescription::AddRegistrationKeys(description, *cab->gameObject());

    std::vector<std::string> expectedKeys;
    std::stringstream keyList(ReadFile("description_keys.txt"));
    for (std::string key; std::getline(keyList, key);) expectedKeys.push_back(key);
    // Stops the test here on a wrong count. An unreadable key file would give 0 keys, and the full
    // list comparison below would then only add noise.
    ASSERT_EQ(expectedKeys.size(), 96u) << "description_keys.txt is missing or stale";
    EXPECT_EQ(Keys(description), expectedKeys);

    // Instance ids differ per run: check them, then write the golden's stand-ins.
    EXPECT_EQ(description["instanceId"], cab->gameObject()->GetInstanceID());
    // Ancestors are listed from the nearest outwards, Body and then Truck, and Cab itself is not
    // among them.
    EXPECT_EQ(description["parents"], OrderedJson({body->GetInstanceID(), truck->GetInstanceID()}));
    description["instanceId"] = 0;
    description["parents"] = {1, 2};
    // dump() writes one compact line without a line end, while the golden file ends with a
    // newline, so one is appended before comparing.
    EXPECT_EQ(description.dump() + "\n", ReadFile("golden_description.json"));
}

// Change compares the full description that was sent with a freshly built change form and returns
// the keys whose values differ. An untouched object must therefore give an empty result.
TEST_F(ObjectDescriptionTest, ChangeFormHoldsOnlyTheAlwaysKeysThatDiffer) {
    const Ref<NetworkObject> cab = GoldenCab();
    const OrderedJson sent = BuildObjectDescription(*cab, context);
    EXPECT_TRUE(ObjectDescription::Change(sent, BuildObjectChangeDescription(*cab, context)).empty())
        << "the state keys of the new form must never count as changes";

    // The edit goes through the shared config, from 0.1 to 0.25, and must still surface in Cab's
    // own description. 0.25 is exact in binary, so the expected text needs no rounding.
    cab->config()->specs->enableOtherPlayerComponents_Condition_Delay(0.25f);
    EXPECT_EQ(ObjectDescription::Change(sent, BuildObjectChangeDescription(*cab, context)).dump(),
              R"({"enableOtherPlayerComponents_Condition_Delay":0.25})");

    // Several changes come back in the fixed order, whatever order they were made in.
    cab->gameObject()->SetName("Cabin");
    // Three edits now stand against the same sent description, yet four keys come back: the rename
    // alters both "name" and "hierarchy", whose last part is the name. The delay from the previous
    // step still counts because the sent description was never replaced.
    cab->objectSelectorStatus = false;
    EXPECT_EQ(Keys(ObjectDescription::Change(sent, BuildObjectChangeDescription(*cab, context))),
              (std::vector<std::string>{"hierarchy", "name", "objectSelectorStatus",
                                        "enableOtherPlayerComponents_Condition_Delay"}));
}

TEST_F(ObjectDescriptionTest, StepChangesAreTheRenameAndTheSevenReparentKeys) {
    const Ref<NetworkObject> cab = GoldenCab();
    // No earlier state is passed in, so the current name is returned even though Cab was never
    // renamed here.
    EXPECT_EQ(ObjectDescription::RenameChange(*cab).dump(), R"({"name":"Cab"})");

    // Re-parented to the root keeping the world pose; the object's own flag is on but its new
    // parent is inactive, so "active" is the hierarchy's answer.
    Ref<GameObject> yard = GameObject::Create("Yard");
    cab->gameObject()->transform()->SetParent(yard->transform(), true);
    yard->SetActive(false);
    // All seven keys come back whether or not their values moved. Scale is among them although Cab
    // keeps (1, 2, 1), since neither the old nor the new ancestors are scaled.
    const OrderedJson change = ObjectDescription::ReparentChange(*cab, context);
    EXPECT_EQ(Keys(change), (std::vector<std::string>{"parent", "hierarchy", "siblingIndex", "active",
                                                      "position", "rotation", "scale"}));
    EXPECT_EQ(change["parent"], "Yard");
    EXPECT_EQ(change["hierarchy"], "Yard/Cab");
    EXPECT_EQ(change["active"], false);
}

TEST_F(ObjectDescriptionTest, RootObjectAndMissingStateGiveEmptyForms) {
    const Ref<NetworkObject> crate = Networked("Crate");
    crate->gameObject()->transform()->SetLocalPosition({1.0f, 2.0f, 3.0f});
    // Both switches are on while the components are absent, which must give empty objects under
    // "rigidbody" and "splineController" and no recorded hash for either.
    crate->specs->syncRigidbody(true);  // but no rigid body
    crate->specs->syncSplineController(true);
    // The origin is added to a root's position axis by axis: 1 + 10 = 11, 2 + 0 = 2 and 3 - 0.5 =
    // 2.5, the values expected in the text below.
    context.floatingOriginClient = {10.0f, 0.0f, -0.5f};
    SentHashes hashes;
    const OrderedJson d = BuildObjectDescription(*crate, context, &hashes);
    EXPECT_EQ(d["parent"], "");
    EXPECT_EQ(d["hierarchy"], "Crate");
    EXPECT_EQ(d["parents"], OrderedJson::array());
    EXPECT_EQ(d["config"], "");
    EXPECT_EQ(d["rigidbody"], OrderedJson::object());
    EXPECT_EQ(d["splineController"], OrderedJson::object());
    EXPECT_EQ(d["data"].dump(), "{}");
    EXPECT_EQ(d["rotation"].dump(), R"({"x":0.0,"y":0.0,"z":0.0})");
    // A root travels in the shared frame; the recorded hash is of the untranslated position.
    EXPECT_EQ(d["position"].dump(), R"({"x":11.0,"y":2.0,"z":2.5})");
    const std::int32_t id = crate->gameObject()->GetInstanceID();
    EXPECT_EQ(hashes.position.at(id), SyncHash::Vector(Vector3{1.0f, 2.0f, 3.0f}));
    // The active flag is recorded as the number 1, under the object's instance id like the other
    // hashes.
    EXPECT_EQ(hashes.active.at(id), 1);
    EXPECT_TRUE(hashes.rotation.contains(id) && hashes.scale.contains(id));
    EXPECT_FALSE(hashes.rigidbody.contains(id));
    EXPECT_FALSE(hashes.splineController.contains(id));
}

TEST_F(ObjectDescriptionTest, GoldenCabSeedsTheStateHashesItCarries) {
    const Ref<NetworkObject> cab = GoldenCab();
    SentHashes hashes;
    BuildObjectDescription(*cab, context, &hashes);
    const std::int32_t id = cab->gameObject()->GetInstanceID();
    // The hash is computed again from the live body, so the recorded one has to agree with a
    // direct call to the hash function.
    EXPECT_EQ(hashes.rigidbody.at(id), StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(
                                           *cab->gameObject()->GetComponent<Physics::Rigidbody>()));
    // at() throws when there is no entry, so these two lines demand lists that exist and are
    // empty, which is stricter than finding nothing recorded.
    EXPECT_TRUE(hashes.rigidbodyMembers.at(id).empty());
    EXPECT_TRUE(hashes.splineControllerMembers.at(id).empty());
    // The hash covers the local position. The world position would be (101.5, 1.25, 47), the sum
    // of the Truck, Body and Cab offsets.
    EXPECT_EQ(hashes.position.at(id), SyncHash::Vector(Vector3{1.5f, 0.25f, -3.0f}));
    // The change form records nothing.
    SentHashes none;
    // The false argument asks for the change form. A place for hashes is still passed in, to show
    // that this form leaves it untouched.
    ObjectDescription::Build(*cab, false, context, &none);
    EXPECT_TRUE(none.position.empty() && none.rigidbody.empty());
}

TEST_F(ObjectDescriptionTest, SourceResolution) {
    // Every call makes a new reference, so an asset in the table can match an entry of the context
    // by its guid but never by pointer.
    auto asset = [](const char* guid) { return std::make_shared<AssetReference>(guid); };
    context.localTemplates = {
        {GameObject::Create("Van"),
         LocalGameObjectInfo(NetworkGameObjectTypeLocal::SceneObject, "scene/van", false, false, {}, {})}};
    context.localAssets = {
        {asset("aa11"), LocalAssetReferenceGameObjectInfo("assets/a", false, false, {}, {})},
        {asset("bb22"), LocalAssetReferenceGameObjectInfo("assets/b", false, false, {}, {})}};
    // The source type decides which field counts. "bb22" resolves to "assets/b" as an addressable
    // asset but to nothing as a local template, and "Van" behaves the other way round. With None
    // both fields are ignored, even though each would match an entry. Names or guids that are not
    // listed, "Bus" and "cc33", also give empty strings.
    const struct {
        NetworkObjectSourceType type;
        const char* templateName;  // nullptr: no template object
        const char* guid;          // nullptr: no asset reference
        const char* sourceType;
        const char* sourcePath;
    } cases[] = {
        {NetworkObjectSourceType::LocalTemplate, "Van", nullptr, "SceneObject", "scene/van"},
        {NetworkObjectSourceType::LocalTemplate, "Bus", nullptr, "", ""},
        {NetworkObjectSourceType::LocalTemplate, nullptr, "bb22", "", ""},
        {NetworkObjectSourceType::AddressableAsset, nullptr, "bb22", "Addressable", "assets/b"},
        {NetworkObjectSourceType::AddressableAsset, nullptr, "cc33", "", ""},
        {NetworkObjectSourceType::AddressableAsset, "Van", nullptr, "", ""},
        {NetworkObjectSourceType::None, "Van", "aa11", "", ""},
    };
    for (const auto& c : cases) {
        const Ref<NetworkObject> object = Networked("Copy");
        object->sourceType = c.type;
        if (c.templateName) object->sourceGameObject = GameObject::Create(c.templateName);
        if (c.guid) object->sourceAssetReferenceGameObject = asset(c.guid);
        // The change form is enough here because it carries the source keys too. An unresolved
        // source keeps both keys, with empty text.
        const OrderedJson d = ObjectDescription::Build(*object, false, context);
        EXPECT_EQ(d["sourceType"], c.sourceType) << c.sourcePath;
        EXPECT_EQ(d["sourcePath"], c.sourcePath) << c.sourceType;
    }
}

// Negative angles gain a full turn, so -90 becomes 270 and -30 becomes 330, unless they are so
// close to zero that they pass as rounding noise. The table places that limit between -0.01, which
// wraps to 359.99, and -0.004, which stays. The last check uses signbit because -0 and 0 compare
// equal.
TEST(ObjectDescriptionAngles, EulerDegreesAreMadePositiveAtTheTwoThresholds) {
    const struct {
        Vector3 euler;
        Vector3 expected;
    } cases[] = {
        {{0.0f, -90.0f, 0.0f}, {0.0f, 270.0f, 0.0f}},
        {{0.0f, 90.0f, 0.0f}, {0.0f, 90.0f, 0.0f}},
        {{-30.0f, 0.0f, 0.0f}, {330.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, -0.004f}, {0.0f, 0.0f, -0.004f}},  // within the lower tolerance: stays negative
        {{0.0f, 0.0f, -0.01f}, {0.0f, 0.0f, 359.99f}},
        {{0.0f, 180.0f, 45.0f}, {0.0f, 180.0f, 45.0f}},
    };
    for (const auto& c : cases) {
        // The angles pass through a quaternion and back, so they are compared with a tolerance.
        // 0.002 is below 0.004, which keeps a result of 0 from passing for -0.004.
        const Vector3 got = ObjectDescription::PositiveEulerDegrees(Quaternion::Euler(c.euler));
        EXPECT_NEAR(got.x, c.expected.x, 0.002f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_NEAR(got.y, c.expected.y, 0.002f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
        EXPECT_NEAR(got.z, c.expected.z, 0.002f) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    }
    // Identity never travels as -0.
    EXPECT_FALSE(std::signbit(ObjectDescription::PositiveEulerDegrees(Quaternion::identity).x));
}

TEST(ObjectDescriptionData, ValuesTravelWithTheirShortTypeNames) {
    // Arrays add "[]" to the element's type name, and an empty value gives null with an empty type
    // name.
    const struct {
        NetValue value;
        const char* json;
        const char* type;
    } cases[] = {
        {std::int32_t{-7}, "-7", "Int32"},
        {0.1f, "0.1", "Single"},
        {1e-5f, "1e-05", "Single"},
        {std::string("a\"b"), R"("a\"b")", "String"},
        {false, "false", "Boolean"},
        {Vector3{0.3f, 0.0f, -1.0f}, R"({"x":0.3,"y":0.0,"z":-1.0})", "Vector3"},
        {Vector2{0.5f, 2.0f}, R"({"x":0.5,"y":2.0})", "Vector2"},
        {std::vector<std::int32_t>{1, 2}, "[1,2]", "Int32[]"},
        {std::vector<bool>{true, false}, "[true,false]", "Boolean[]"},
        {Color{1.0f, 0.5f, 0.0f, 1.0f}, R"({"r":1.0,"g":0.5,"b":0.0,"a":1.0})", "Color"},
        {NetValue{}, "null", ""},
    };
    for (const auto& c : cases) {
        // Comparing the printed text catches what a numeric comparison would miss. 0.1f widened to
        // double would print as 0.10000000149011612 instead of 0.1, and a whole number such as 1.0
        // must keep its decimal part.
        EXPECT_EQ(ObjectDescription::DataValue(c.value).dump(), c.json) << c.type;
        EXPECT_EQ(ObjectDescription::ShortTypeName(c.value), c.type) << c.json;
    }
    // The values are given as "round", "map" but come back as "map", "round", so the output order
    // does not follow the order of the input.
    EXPECT_EQ(
        ObjectDescription::ManagerData({{"round", std::int32_t{3}}, {"map", std::string("Coast")}}).dump(),
        R"({"data":{"map":"Coast","round":3}})");
    // Without values the "data" key is still there, holding an empty object and not null.
    EXPECT_EQ(ObjectDescription::ManagerData({}).dump(), R"({"data":{}})");
}

}  // namespace
