/*
 * Checks that physics components can be found by name in the global type registry and that JSON
 * written through it obeys the rules of the live objects. The fixture registers the scene types
 * and then the physics types on top of the common physics setup. Most tests take a TypeInfo, find
 * a member in it and either inspect its flags or read JSON into an object, with a context that
 * says where the input came from. One test goes through SceneData instead and builds a whole
 * object. A refusal shows as a value that did not change, as a false result or as an entry in the
 * inherited errors list.
 */
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

using namespace Physics;

class RegistrationTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        TypeRegistry::Global().Use(RegisterSceneTypes);
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
    }
    // Gives null when nothing is registered under the name, so the tests assert on the result
    // before they go through it.
    static const TypeInfo* Type(const char* name) { return TypeRegistry::Global().Find(name); }
};

TEST_F(RegistrationTest, MembersTheModAndSynchronisationLayersNameAreRegisteredWithTheirFlags) {
    struct Case {
        const char* type;
        std::vector<const char*> members;
        // The least a member must allow; a member that allows more still passes.
        Allow needed;
    };
    const Case cases[] = {
        {"Rigidbody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "automaticCenterOfMass",
          "automaticInertiaTensor", "interpolation", "collisionDetectionMode", "constraints", "centerOfMass",
          "inertiaTensor", "inertiaTensorRotation", "includeLayers", "excludeLayers", "velocity",
          "angularVelocity"},
         Allow::Network},
        {"BoxCollider", {"center", "size", "isTrigger", "sharedMaterial"}, Allow::Mods},
        {"SphereCollider", {"center", "radius", "isTrigger"}, Allow::ModsAndNetwork},
        {"PhysicMaterial",
         {"dynamicFriction", "staticFriction", "bounciness", "frictionCombine", "bounceCombine"},
         Allow::Mods},
    };
    for (const Case& c : cases) {
        // Puts the type's name into each failure message, since the checks below are shared by all
        // the cases.
        SCOPED_TRACE(c.type);
        const TypeInfo* type = Type(c.type);
        ASSERT_NE(type, nullptr);
        for (const char* name : c.members) {
            const MemberInfo* member = type->FindMember(name);
            ASSERT_NE(member, nullptr) << name;
            EXPECT_TRUE(member->CanWrite()) << name;
            // Masking with needed and comparing with needed asks for all of its bits at once. A
            // plain non-zero test would let a member with only one of two needed bits through.
            EXPECT_EQ(std::uint8_t(member->AllowFlags()) & std::uint8_t(c.needed), std::uint8_t(c.needed))
                << name;
        }
    }
    ASSERT_NE(Type("BoxCollider"), nullptr);
    // The type has flags of its own, apart from those of its members that the loop looked at.
    EXPECT_TRUE(HasAllow(Type("BoxCollider")->AllowFlags(), Allow::Mods)) << "mod files may add colliders";
}

TEST_F(RegistrationTest, SceneDataBuildsWorkingPhysicsAndRefusesNonsense) {
    // Good and bad values are mixed on purpose. The mass of -5 and the side of -1 must be refused,
    // while the drag, the constraint name and the height of 3 must still arrive.
    const Json tree = Json::parse(R"({
        "name": "Crate",
        "components": [
            {"type": "Transform", "fields": {"localPosition": {"x": 0, "y": 3, "z": 0}}},
            {"type": "Rigidbody", "fields": {"mass": -5, "constraints": "FreezeRotation", "drag": 0.5}},
            {"type": "BoxCollider", "fields": {"size": {"x": 2, "y": -1, "z": 2}, "center": {"x": 0, "y": 0, "z": 0}}}
        ]})");
    const SceneDataResult result = SceneData::LoadTree(tree, "crate.json");
    ASSERT_EQ(result.roots.size(), 1u);
    auto body = result.roots[0]->GetComponent<Rigidbody>();
    auto box = result.roots[0]->GetComponent<BoxCollider>();
    ASSERT_TRUE(body);
    ASSERT_TRUE(box);
    // 1 is the mass a body has when the record's value is not taken.
    EXPECT_EQ(body->mass(), 1.0f) << "a negative mass is refused";
    EXPECT_EQ(body->drag(), 0.5f) << "the rest of the record still applies";
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    // The valid sides of 2 are dropped along with the bad one, so the size stays (1, 1, 1) and
    // does not become (2, 1, 2).
    EXPECT_EQ(box->size(), Vector3::one) << "a negative side is refused whole";
    EXPECT_GE(errors.size(), 2u) << "each refusal is logged";
    // The tree holds no floor, so a working body can only drop from its start at y = 3.
    Steps(10);
    EXPECT_LT(result.roots[0]->transform()->position().y, 3.0f) << "and the body simulates";
}

TEST_F(RegistrationTest, NetworkInputWritesOnlyWhatIsMarkedForIt) {
    auto crate = Box("Crate", {}, {1, 1, 1}, Kind::Dynamic);
    auto body = crate->GetComponent<Rigidbody>();
    const TypeInfo* type = Type("Rigidbody");
    ASSERT_NE(type, nullptr);
    // The origin travels in the context, not in the JSON, so the same value can be accepted from
    // one source and refused from another.
    JsonReadContext network(InputOrigin::Network);
    // Read returns whether the value was taken; the member is then read back from the body to see
    // that it really arrived.
    EXPECT_TRUE(type->FindMember("mass")->Read(body.Get(), Json(250.0), network));
    EXPECT_EQ(body->mass(), 250.0f);
    EXPECT_TRUE(
        type->FindMember("velocity")->Read(body.Get(), Json::parse(R"({"x": 1, "y": 2, "z": 3})"), network));
    EXPECT_EQ(body->velocity(), Vector3(1, 2, 3));
    auto material = PhysicMaterial::Create("Ice");
    JsonReadContext fromNetwork(InputOrigin::Network);
    ASSERT_NE(Type("PhysicMaterial"), nullptr);
    // The first test asks only for the Mods flag on this member. Here a read with the Network
    // origin has to return false.
    EXPECT_FALSE(
        Type("PhysicMaterial")->FindMember("dynamicFriction")->Read(material.Get(), Json(0.1), fromNetwork))
        << "materials come from mod files, not from peers";
}

TEST_F(RegistrationTest, JointRecordsFromOutsideAreCheckedWhole) {
    auto trailer = Box("Trailer", {}, {1, 1, 1}, Kind::Dynamic);
    auto joint = trailer->AddComponent<ConfigurableJoint>();
    const TypeInfo* type = Type("ConfigurableJoint");
    ASSERT_NE(type, nullptr);
    JsonReadContext mod(InputOrigin::Mod);
    // A valid record goes in first, so that a later refusal can be told from a write: the limit
    // must stay 2 and not turn into 3.
    type->FindMember("linearLimit")
        ->Read(joint.Get(), Json::parse(R"({"limit": 2, "bounciness": 0.5})"), mod);
    EXPECT_EQ(joint->linearLimit.limit, 2.0f);
    // Cleared here so that the count at the end covers only the two bad records below.
    errors.clear();
    // Only the spring of -5 is bad. The damper of 1 would be fine by itself, so a damper still at
    // 0 proves that no part of the record was applied.
    type->FindMember("linearLimitSpring")
        ->Read(joint.Get(), Json::parse(R"({"spring": -5, "damper": 1})"), mod);
    // The same with the fields the other way round: the limit of 3 is acceptable and the
    // bounciness of 7 is not.
    type->FindMember("linearLimit")->Read(joint.Get(), Json::parse(R"({"limit": 3, "bounciness": 7})"), mod);
    EXPECT_EQ(joint->linearLimitSpring.damper, 0.0f) << "a record with one bad value changes nothing";
    EXPECT_EQ(joint->linearLimit.limit, 2.0f);
    // One entry for each refused record, not one for each field.
    EXPECT_EQ(errors.size(), 2u);
}
