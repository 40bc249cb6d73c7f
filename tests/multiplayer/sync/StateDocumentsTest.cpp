/*
 * Compares the state documents of a rigid body and a spline follower, and the hashes computed
 * beside them, with values recorded in a text file, so that a change in key order, number
 * formatting or hash arithmetic makes a test fail. SetUp registers the physics and spline types
 * and loads the recorded values into a map that the tests read. GoldenBody and GoldenFollower
 * build components with the recorded settings, and the tests compare the results with the map's
 * entries as text. The last test checks instead which position field each position mode puts into
 * the document.
 */
#include "multiplayer/sync/StateDocuments.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/SyncHash.h"
#include "tests/support/EngineTestSupport.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

using namespace Orvex::MP;
using Physics::Rigidbody;
using Splines::SplineFollower;

namespace {

// The lines of golden_state.txt (written by make_golden_state.py): "<kind> <case> <value>" or
// "<name> <value>".
std::map<std::string, std::string> Golden() {
    // A file that cannot be opened is not reported here: the loop reads nothing and the map comes
    // back empty, which SetUp turns into a failure.
    std::ifstream file(std::string(TRUCKGAME_SOURCE_DIR) + "/tests/multiplayer/sync/golden_state.txt");
    std::map<std::string, std::string> golden;
    std::string line;
    while (std::getline(file, line)) {
        const auto first = line.find(' ');
        const bool keyed = line.starts_with("rigidbody.") || line.starts_with("follower.");
        // A case line has its key up to the second space: "float 1.5 123" gives the key "float
        // 1.5" and the value "123". A line starting with "rigidbody." or "follower." is cut at the
        // first space, so further spaces stay inside its value.
        const auto split = keyed ? first : line.find(' ', first + 1);
        // When the expected space is not there, split is npos: the key is the whole line, and
        // split + 1 wraps to 0, so the value is the whole line too. A repeated key keeps its last
        // value.
        golden[line.substr(0, split)] = line.substr(split + 1);
    }
    return golden;
}

std::vector<float> Floats(const std::string& text) {
    std::vector<float> values;
    std::stringstream in(text);
    // Splits at the commas, so "1,-2,3" gives {1, -2, 3}. The callers also use the same text as
    // part of the golden key, so it must be spelled exactly as in the file. std::stof throws on a
    // part that is not a number.
    for (std::string part; std::getline(in, part, ',');) values.push_back(std::stof(part));
    return values;
}

class StateDocumentsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both registrations come before the tests add any component of these types.
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        golden = Golden();
        // A fatal failure in SetUp makes GoogleTest skip the test body; otherwise the golden.at
        // calls would throw on the empty map.
        ASSERT_FALSE(golden.empty()) << "golden_state.txt is missing";
    }
    // The rigid body that make_golden_state.py describes.
    Ref<Rigidbody> GoldenBody() {
        Ref<Rigidbody> body = GameObject::Create("Crate")->AddComponent<Rigidbody>();
        body->SetMass(1234.5f);
        // 0.1, 0.05, 3.1 and 3.3 have no exact binary form, so the text comparison also pins how
        // such floats are written out.
        body->SetDrag(0.1f);
        body->SetAngularDrag(0.05f);
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
        body->SetInterpolation(Physics::RigidbodyInterpolation::Extrapolate);
        body->SetCollisionDetectionMode(Physics::CollisionDetectionMode::ContinuousSpeculative);
        body->SetConstraints(Physics::RigidbodyConstraints::FreezePositionX |
                             Physics::RigidbodyConstraints::FreezeRotation);
        body->SetCenterOfMass({0.25f, -1.5f, 3.1f});
        body->SetInertiaTensor({2.0f, 3.3f, 4.0f});
        // A unit rotation: 0.6 squared plus 0.8 squared is 0.36 + 0.64 = 1.
        body->SetInertiaTensorRotation(Quaternion(0.0f, 0.6f, 0.0f, 0.8f));
        // Bits 0 to 30 are set, the largest positive value of a signed 32-bit integer.
        body->SetIncludeLayers(LayerMask(0x7FFFFFFF));
        body->SetExcludeLayers(LayerMask(0x7FFFFFFF));
        return body;
    }
    // The follower that make_golden_state.py describes, on the spline of "Roads/MainRoad".
    Ref<SplineFollower> GoldenFollower() {
        Ref<GameObject> roads = GameObject::Create("Roads");
        Ref<GameObject> road = GameObject::Create("MainRoad");
        // The document names the spline by its path from the root, so this parent link is part of
        // the expected text.
        road->transform()->SetParent(roads->transform());
        Ref<Splines::Spline> spline = road->AddComponent<Splines::Spline>();
        Ref<SplineFollower> f = GameObject::Create("Bus")->AddComponent<SplineFollower>();
        using namespace Splines;
        f->SetSpline(spline);
        f->SetUpdateIn(UpdateMethod::FixedUpdate);
        f->SetTargetComponent(FollowTarget::Rigidbody);
        f->SetUseCache(false);
        f->SetPositionMode(PositionMode::Relative);
        f->SetRelativePosition(0.25f);
        f->SetMoveMode(MoveMode::Relative);
        f->SetSpeed(12.5f);
        f->SetMovementDirection(MovementDirection::Backward);
        f->SetClamping(ClampMode::PingPong);
        // Two flags combined to the raw value 10, which the cast turns back into the enum type.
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
        return f;
    }

    std::map<std::string, std::string> golden;
};

// The name of each case completes its golden key. 0 and -0 compare equal as numbers, and so would
// hide a lost sign, but their sign bits differ; the two NaNs are likewise told apart only by their
// bits. Each therefore has an entry of its own.
TEST_F(StateDocumentsTest, HashesMatchTheGoldenBitPatterns) {
    const struct {
        const char* name;
        float value;
    } floats[] = {
        {"1.5", 1.5f},
        {"-2.25", -2.25f},
        {"0", 0.0f},
        {"-0", -0.0f},
        {"nan", std::numeric_limits<float>::quiet_NaN()},
        {"-nan", -std::numeric_limits<float>::quiet_NaN()},
        {"1e-45", std::numeric_limits<float>::denorm_min()},
        {"-1", -1.0f},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
        {"0.1", 0.1f},
    };
    for (const auto& c : floats) {
        SCOPED_TRACE(c.name);
        // The golden side is text, so the hash is converted before comparing. at() throws on a key
        // the file lacks, where operator[] would quietly add an empty entry.
        EXPECT_EQ(std::to_string(SyncHash::Float(c.value)), golden.at(std::string("float ") + c.name));
    }
    for (const char* name : {"1,-2,3", "-1.5,0.1,-3.7", "-1,-1,-1"}) {
        SCOPED_TRACE(name);
        const auto v = Floats(name);
        EXPECT_EQ(std::to_string(SyncHash::Vector(v[0], v[1], v[2])),
                  golden.at(std::string("vector ") + name));
    }
    for (const char* name : {"0.1,-0.2,0.3,-0.9", "0,0,0,1", "-0.5,-0.5,-0.5,-0.5"}) {
        SCOPED_TRACE(name);
        const auto q = Floats(name);
        EXPECT_EQ(std::to_string(SyncHash::Quat(q[0], q[1], q[2], q[3])),
                  golden.at(std::string("quaternion ") + name));
    }
    for (const char* name : {"0.001,0,0", "0.01,0,0", "0,0.003,0.001"}) {
        SCOPED_TRACE(name);
        const auto v = Floats(name);
        EXPECT_EQ(std::to_string(SyncHash::Member(Vector3(v[0], v[1], v[2]))),
                  golden.at(std::string("member ") + name));
    }
}

TEST_F(StateDocumentsTest, RigidBodyDocumentAndHashMatchTheGolden) {
    const Ref<Rigidbody> body = GoldenBody();
    // dump() is compared as one string, so the order of the keys and the form of the numbers count
    // as well as the values.
    EXPECT_EQ(StateDocuments::GameObjectNetworkData_Rigidbody(*body).dump(), golden.at("rigidbody.document"));
    const std::int64_t hash = StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(*body);
    EXPECT_EQ(std::to_string(hash), golden.at("rigidbody.hash"));
    // A sum held in a signed 32-bit integer could not exceed 2147483647, so this golden case would
    // expose a narrowed accumulator.
    EXPECT_GT(hash, std::numeric_limits<std::int32_t>::max()) << "the sum is kept in 64 bits";
}

TEST_F(StateDocumentsTest, FollowerDocumentAndHashMatchTheGolden) {
    const Ref<SplineFollower> follower = GoldenFollower();
    EXPECT_EQ(StateDocuments::GameObjectNetworkData_SplineController(*follower).dump(),
              golden.at("follower.document"));
    EXPECT_EQ(std::to_string(StateDocuments::GameObjectNetworkData_SplineController_HashCode(*follower)),
              golden.at("follower.hash"));
}

TEST_F(StateDocumentsTest, FollowerDocumentCarriesOnlyThePositionOfItsMode) {
    const Ref<SplineFollower> follower = GameObject::Create("Tram")->AddComponent<SplineFollower>();
    follower->SetPositionMode(Splines::PositionMode::WorldUnits);
    follower->SetAbsolutePosition(40.0f);
    auto document = StateDocuments::GameObjectNetworkData_SplineController(*follower);
    EXPECT_EQ(document["Spline"], "") << "no spline: an empty path";
    EXPECT_EQ(document["AbsolutePosition"], 40.0);
    EXPECT_FALSE(document.contains("RelativePosition"));
    // Shows that keys keep the order in which they were added: sorted by name, "AbsolutePosition"
    // and "Spline" would both come before "UpdateIn".
    EXPECT_EQ(document.begin().key(), "UpdateIn");

    follower->SetPositionMode(Splines::PositionMode::Relative);
    // The document is a snapshot, so it has to be built again after the mode changes.
    document = StateDocuments::GameObjectNetworkData_SplineController(*follower);
    EXPECT_TRUE(document.contains("RelativePosition"));
    EXPECT_FALSE(document.contains("AbsolutePosition"));
}

}  // namespace
