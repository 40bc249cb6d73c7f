/*
 * Checks that saved component state, held as JSON documents, is applied correctly to rigid bodies
 * and spline followers. A document comes from StateDocuments or from literal text and goes through
 * a MultiSetData call, which offers members to an optional inspector and sets the ones it accepts;
 * the SingleSetData call takes one key with a network value and reports whether it was accepted.
 * The tests then read the component back, or write a second document from it and compare the two
 * texts. The fixture supplies the member access object, a spline to refer to and the log of
 * offered members.
 */
#include "multiplayer/sync/StateAppliers.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/StateDocuments.h"
#include "tests/support/EngineTestSupport.h"

using namespace Orvex::MP;
using Physics::Rigidbody;
using Splines::SplineFollower;
using Document = StateDocuments::Document;

namespace {

class StateAppliersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        Ref<GameObject> roads = GameObject::Create("Roads");
        Ref<GameObject> road = GameObject::Create("MainRoad");
        // The parent makes the spline's scene path "Roads/MainRoad", the text by which a test
        // below refers to it.
        road->transform()->SetParent(roads->transform());
        spline = road->AddComponent<Splines::Spline>();
    }
    Ref<Rigidbody> Body(const char* name) { return GameObject::Create(name)->AddComponent<Rigidbody>(); }
    Ref<SplineFollower> Follower(const char* name) {
        return GameObject::Create(name)->AddComponent<SplineFollower>();
    }
    // Builds a hook that vetoes one member by returning false. The name is logged before the
    // decision, so a refused member appears in the log as well. The hook keeps a pointer to the
    // fixture and must not outlive it.
    StateAppliers::Inspector Refusing(std::string member) {
        return [this, member](const InspectorChange& c) {
            asked.emplace_back(c.member);
            return c.member != member;
        };
    }

    MemberAccess access;
    Ref<Splines::Spline> spline;
    // Names in the order they were offered. Nothing clears the list, so a test that applied two
    // documents with the hook would see both sets.
    std::vector<std::string> asked;
};

TEST_F(StateAppliersTest, ARigidBodyDocumentReadsBackAsTheSameDocument) {
    const Ref<Rigidbody> source = Body("Source");
    source->SetMass(900.0f);
    source->SetDrag(0.3f);
    source->SetIsKinematic(true);
    source->SetInterpolation(Physics::RigidbodyInterpolation::Interpolate);
    source->SetConstraints(Physics::RigidbodyConstraints::FreezePositionY |
                           Physics::RigidbodyConstraints::FreezeRotationZ);
    source->SetCenterOfMass({0, -0.5f, 1.25f});
    source->SetInertiaTensor({10, 20, 30});
    source->SetIncludeLayers(LayerMask(1 << 8));
    const Document document = StateDocuments::GameObjectNetworkData_Rigidbody(*source);

    const Ref<Rigidbody> copy = Body("Copy");
    StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(access, copy->gameObject(), document, {});
    // Comparing the whole text covers every key the writer produces, so a member that is written
    // but not applied shows up without a check of its own.
    EXPECT_EQ(StateDocuments::GameObjectNetworkData_Rigidbody(*copy).dump(), document.dump());
}

TEST_F(StateAppliersTest, AVetoedMemberLeavesTheOthersOfTheDocumentApplied) {
    const Ref<Rigidbody> body = Body("Crate");
    // The document mixes four settable members with "velocity", a real property of the body, and
    // "secret", an unknown key. Neither of these two may reach the body or the hook.
    const Document document =
        Document::parse(R"({"mass": 50, "drag": 0.5, "velocity": {"x": 9, "y": 0, "z": 0,
        "type": "Vector3"}, "secret": 1, "useGravity": false, "collisionDetectionMode": "Continuous"})");
    StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(access, body->gameObject(), document,
                                                                Refusing("mass"));
    // The mass keeps the value of a new body, 1, instead of the document's 50, while the members
    // after it are still applied.
    EXPECT_EQ(body->mass(), 1.0f) << "refused";
    EXPECT_EQ(body->drag(), 0.5f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->collisionDetectionMode(), Physics::CollisionDetectionMode::Continuous);
    EXPECT_EQ(body->velocity(), Vector3()) << "velocities are not part of the whole state";
    EXPECT_EQ(asked, (std::vector<std::string>{"mass", "drag", "useGravity", "collisionDetectionMode"}))
        << "keys outside the document are never offered";
}

// The document holds both the automatic flags and explicit values. The flags win: applying the
// explicit centre would leave (0, 2, 0) where the body must still report its computed zero.
TEST_F(StateAppliersTest, AComputedCentreOfMassStaysComputed) {
    const Ref<Rigidbody> body = Body("Crate");
    const Document document =
        Document::parse(R"({"automaticCenterOfMass": true, "automaticInertiaTensor": true,
        "centerOfMass": {"x": 0, "y": 2, "z": 0, "type": "Vector3"},
        "inertiaTensor": {"x": 5, "y": 5, "z": 5, "type": "Vector3"}})");
    StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(access, body->gameObject(), document, {});
    EXPECT_TRUE(body->automaticCenterOfMass());
    EXPECT_TRUE(body->automaticInertiaTensor());
    EXPECT_EQ(body->centerOfMass(), Vector3());
}

TEST_F(StateAppliersTest, AFollowerDocumentReadsBackWithItsSplineAndPosition) {
    const Ref<SplineFollower> source = Follower("Source");
    source->SetSpline(spline);
    source->SetPositionMode(Splines::PositionMode::Relative);
    source->SetRelativePosition(0.75f);
    source->SetClamping(Splines::ClampMode::Loop);
    source->SetAllowDirectionChange(false);
    source->SetDirectionDampingTime(0.25f);
    source->SetMotionConstraints(Splines::MotionConstraints::FreezeRotation);
    const Document document = StateDocuments::GameObjectNetworkData_SplineController(*source);

    const Ref<SplineFollower> copy = Follower("Copy");
    StateAppliers::GameObjectNetworkData_SplineController_MultiSetData(access, copy->gameObject(), document,
                                                                       {});
    // The same spline object is expected, not an equal one: the document only names it, and the
    // applier has to find it in the scene.
    EXPECT_EQ(copy->spline(), spline);
    EXPECT_EQ(StateDocuments::GameObjectNetworkData_SplineController(*copy).dump(), document.dump());
}

TEST_F(StateAppliersTest, AFollowerPositionAppliesOnlyInTheDocumentsMode) {
    const Ref<SplineFollower> follower = Follower("Tram");
    const Document document = Document::parse(
        R"({"Spline": "Nowhere", "PositionMode": "WorldUnits", "RelativePosition": 0.5, "AbsolutePosition": 7})");
    // The follower gets a spline first, so the null expected below proves that an unknown name
    // clears the reference rather than leaving the old one in place.
    follower->SetSpline(spline);
    StateAppliers::GameObjectNetworkData_SplineController_MultiSetData(
        access, follower->gameObject(), document, Refusing("AbsolutePosition"));
    EXPECT_EQ(follower->spline(), Ref<Splines::Spline>()) << "no such object: no spline";
    EXPECT_EQ(follower->positionMode(), Splines::PositionMode::WorldUnits);
    EXPECT_EQ(follower->absolutePosition(), 0.0f) << "refused by the hook";
    // The mode comes before the position because it decides which position counts: in WorldUnits
    // mode 7 is offered and 0.5 is passed over.
    EXPECT_EQ(asked, (std::vector<std::string>{"Spline", "PositionMode", "AbsolutePosition"}))
        << "the relative position is not offered in WorldUnits mode";
}

TEST_F(StateAppliersTest, SingleKeysSetOneFollowerSetting) {
    const Ref<SplineFollower> follower = Follower("Tram");
    // The two position rows depend on this mode: the absolute one is accepted and the relative one
    // refused.
    follower->SetPositionMode(Splines::PositionMode::WorldUnits);
    // The rows run in order on one follower, so the checks after the loop see the last accepted
    // value for each key. Integers are given as std::int32_t to fix the type the network value
    // holds.
    const struct {
        const char* key;
        NetValue value;
        bool ok;
        const char* why;
    } cases[] = {
        {"Clamping", std::string("Loop"), true, "an enumeration by name"},
        {"Clamping", std::int32_t{2}, true, "an enumeration by a declared number"},
        {"Clamping", std::int32_t{9}, false, "a number no member has"},
        {"Clamping", std::string("loop"), false, "names are exact"},
        {"RelativePosition", 0.5f, false, "a relative position in WorldUnits mode"},
        {"AbsolutePosition", std::int32_t{3}, true, "a distance in WorldUnits mode, from an integer"},
        {"AllowDirectionChange", std::string("False"), true, "the flag from its text"},
        {"Spline", std::string("Roads/MainRoad"), true, "a spline by path"},
        {"Speed", 3.0f, false, "a key this command does not set"},
    };
    for (const auto& c : cases) {
        // The loop has a single assertion for the whole table, so the trace text is what tells the
        // rows apart when one fails.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StateAppliers::GameObjectNetworkData_SplineController_SingleSetData(
                      access, follower->gameObject(), c.key, c.value)
                      .Ok(),
                  c.ok);
    }
    // The number 2 replaced "Loop" with PingPong, and the two refused rows after it, 9 and "loop",
    // left that value alone.
    EXPECT_EQ(follower->clamping(), Splines::ClampMode::PingPong);
    // Success means the key and value were accepted, not that the number is stored as given: 3 is
    // accepted and still reads back as 0.
    EXPECT_EQ(follower->absolutePosition(), 0.0f)
        << "the spline has no length: the distance is clamped to it";
    EXPECT_FALSE(follower->allowDirectionChange());
    EXPECT_EQ(follower->spline(), spline);
    EXPECT_EQ(follower->speed(), 0.0f);

    // An object without a follower must give a failed result for a key and value that were
    // accepted above.
    const Ref<GameObject> bare = GameObject::Create("Bare");
    EXPECT_FALSE(StateAppliers::GameObjectNetworkData_SplineController_SingleSetData(access, bare, "Clamping",
                                                                                     std::string("Loop"))
                     .Ok());
}

}  // namespace
