/*
 * Sends named member changes for rigid bodies and spline followers through the session's command
 * path and checks what reaches the components. Send packs one command into a package and hands its
 * bytes to the session. The sync double attached in SetUp resolves ids to objects, records which
 * members its hook was asked about, and writes through a real MemberAccess. Comparing the
 * components with that record separates a change stopped before the hook from one the hook
 * refused.
 */
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <functional>
#include <map>

using namespace SessionTesting;
using Physics::Rigidbody;
using Splines::SplineFollower;

namespace {

// Object synchronisation with real by-name member access: registered ids, a change-veto hook and
// a record of what the hook was asked.
class MemberSync final : public MultiPlayerSync {
public:
    // Keyed by the id a command carries. The fixture fills 1 with the truck and 2 with the tram,
    // so another id such as 99 resolves to an empty Ref.
    std::map<std::int32_t, Ref<GameObject>> objects;
    // Returns true to let a change through and false to refuse it. While it is empty, nothing is
    // refused.
    std::function<bool(const InspectorChange&)> veto;
    std::vector<std::string> asked;  // "member" or "member:none" for a change without value
    MemberAccess access;

    void ReapplySettings() override {}
    void SendServerStats(bool, std::int32_t, const std::vector<std::int32_t>*) override {}
    void SyncUpdate() override {}
    void SyncScene(Ref<GameObject>) override {}
    void CheckGameParameters() override {}
    void RemoveInstanceId(std::int32_t) override {}
    Ref<GameObject> GetObjectById(std::int32_t id) override {
        const auto found = objects.find(id);
        return found == objects.end() ? Ref<GameObject>() : found->second;
    }
    std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t) override { return std::nullopt; }
    std::optional<std::int32_t> ServerIdOfInstanceId(std::int32_t) override { return std::nullopt; }
    // Builds the reference from the object's own slot and generation, so the test objects need no
    // separate network component. An unknown id takes the same route with the slot of an empty
    // Ref.
    Ref<NetworkObject> NetworkObjectOf(std::int32_t id) override {
        const Ref<GameObject> object = GetObjectById(id);
        return Ref<NetworkObject>::FromSlot(object.SlotIndex(), object.SlotGeneration());
    }
    void CreateObject(std::int32_t, const nlohmann::json&) override {}
    void ApplyRemoteSpecChange(std::int32_t, const std::string&, const NetValue&) override {}
    void ApplyRemoteActive(std::int32_t, bool) override {}
    void ApplyRemoteLatency(Channel, std::int32_t, std::int32_t) override {}
    void ApplyRemoteTransform(Channel, Axes, std::int32_t, Vector3, bool) override {}
    void ConfirmRemoteDestroy(std::int32_t, std::int32_t) override {}
    void ConfirmObjectRegistration(std::int32_t, std::int32_t) override {}
    void GameObjectNetworkData_Rigidbody_MultiSetData(Ref<NetworkObject>, const nlohmann::json&) override {}
    void GameObjectNetworkData_SplineController_MultiSetData(Ref<NetworkObject>,
                                                             const nlohmann::json&) override {}
    // An empty component is skipped and the result of the access is discarded, so a value that
    // does not convert shows only as an unchanged member.
    void ChangeProperty(Ref<Component> component, const std::string& member, const NetValue& value) override {
        if (component) (void)access.ChangeProperty(*component, member, value);
    }
    void SafeDestroy(Ref<GameObject>) override {}
    std::optional<NetValue> ConvertDataType(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    float FloatPrecisionLimit(float value, std::int32_t) override { return value; }
    // Records the question before consulting the veto, so a refused member still appears in the
    // list.
    bool ChangeInspector(Ref<NetworkObject>, const InspectorChange& change) override {
        asked.push_back(std::string(change.member) + (change.value ? "" : ":none"));
        return !veto || veto(change);
    }
};

// Member commands as the server sends them, through the dispatcher and the session's handlers.
class StateMemberCommandsTest : public SessionTest {
protected:
    // The truck gets only a rigid body and the tram only a follower, so each also serves as the
    // object that lacks the other component. The spline sits on a child object, which lets it be
    // looked up both by the path "Roads/North" and by the plain name "North".
    void SetUp() override {
        SessionTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        sync = std::make_shared<MemberSync>();
        mp->AttachSync(sync);
        Ref<GameObject> truck = GameObject::Create("Truck");
        body = truck->AddComponent<Rigidbody>();
        sync->objects[1] = truck;
        Ref<GameObject> tram = GameObject::Create("Tram");
        follower = tram->AddComponent<SplineFollower>();
        sync->objects[2] = tram;
        Ref<GameObject> roads = GameObject::Create("Roads");
        Ref<GameObject> north = GameObject::Create("North");
        north->transform()->SetParent(roads->transform());
        northSpline = north->AddComponent<Splines::Spline>();
    }
    // Finishes the package into bytes, begins it again for the next call, and passes the bytes on
    // as if they had come over tcp. Callers look at the components straight afterwards, so they
    // rely on the command having been applied when this returns.
    void Send(const std::string& name, std::int32_t id, NetValue value) {
        server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        server.CommandBegin();
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage,
                                     std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }

    std::shared_ptr<MemberSync> sync;
    NetworkPackage server;
    Ref<Rigidbody> body;
    Ref<SplineFollower> follower;
    Ref<Splines::Spline> northSpline;
};

// No frame or physics step runs between sending and checking, so a velocity held back for later
// would fail here. The last check also fixes that each command asks the hook once, in sending
// order.
TEST_F(StateMemberCommandsTest, RigidBodyMembersApplyAtOnceVelocitiesIncluded) {
    Send("GameObject-Rigidbody-mass", 1, 80.0f);
    Send("GameObject-Rigidbody-velocity", 1, Vector3(0, 0, 3));
    Send("GameObject-Rigidbody-useGravity", 1, false);
    EXPECT_EQ(body->mass(), 80.0f);
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 3));
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(sync->asked, (std::vector<std::string>{"mass", "velocity", "useGravity"}));
}

// The first four rows must leave no entry in the asked list, which shows that they end before the
// hook. The last two reach it and are stopped by the conversion and by the veto.
TEST_F(StateMemberCommandsTest, GatesAndVetoDropChangesWithoutKeepingThem) {
    // This mode is the reason the relative position is dropped. The 5 is a marker that must
    // survive that command.
    follower->SetPositionMode(Splines::PositionMode::WorldUnits);
    follower->SetAbsolutePosition(5.0f);
    const struct {
        const char* command;
        std::int32_t id;
        NetValue value;
        const char* why;
    } dropped[] = {
        {"GameObject-SplineController-RelativePosition", 2, 0.5f, "a relative position in WorldUnits mode"},
        {"GameObject-Rigidbody-mass", 99, 5.0f, "an object that is not registered"},
        {"GameObject-Rigidbody-mass", 2, 5.0f, "an object without a rigid body"},
        {"GameObject-SplineController-Speed", 1, 5.0f, "an object without a follower"},
        {"GameObject-Rigidbody-drag", 1, Vector3(1, 2, 3), "a value that does not convert"},
        {"GameObject-Rigidbody-isKinematic", 1, true, "the hook refuses this member"},
    };
    // Only isKinematic is refused, so the drag row gets a yes from the hook and must still leave
    // the body unchanged.
    sync->veto = [](const InspectorChange& c) { return c.member != "isKinematic"; };
    for (const auto& c : dropped) {
        SCOPED_TRACE(c.why);
        Send(c.command, c.id, c.value);
    }
    EXPECT_EQ(follower->absolutePosition(), 5.0f);
    // No command that gets through touches mass or drag, so 1 and 0 are the values a new body
    // starts with.
    EXPECT_EQ(body->mass(), 1.0f);
    EXPECT_EQ(body->drag(), 0.0f);
    EXPECT_FALSE(body->isKinematic());
    // Not kept for later: the mode changing afterwards applies nothing.
    follower->SetPositionMode(Splines::PositionMode::Relative);
    EXPECT_NE(follower->relativePosition(), 0.5f);
    EXPECT_EQ(sync->asked, (std::vector<std::string>{"drag", "isKinematic"})) << "gates act before the hook";
}

// The rows share one follower and depend on their order: each row that finds nothing follows one
// that set the spline, so an empty result proves clearing and not a spline that was never set.
TEST_F(StateMemberCommandsTest, TheSplineIsFoundByPathOrNameAndClearedWhenMissing) {
    const struct {
        const char* text;
        bool found;
        const char* why;
    } cases[] = {
        {"Roads/North", true, "a hierarchy path"},
        {"Gone/Road", false, "no such object: the spline is cleared"},
        {"North", true, "an object's name"},
        {"", false, "the empty text of a follower without a spline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Passing a std::string picks the text alternative of NetValue outright instead of leaving
        // the choice to a conversion from const char*.
        Send("GameObject-SplineController-Spline", 2, std::string(c.text));
        EXPECT_EQ(follower->spline(), c.found ? northSpline : Ref<Splines::Spline>());
    }
    // Text that resolves to no spline is still put to the hook, as a change without a value.
    EXPECT_EQ(sync->asked, (std::vector<std::string>{"Spline", "Spline:none", "Spline", "Spline:none"}));

    // The last row left the follower without a spline, so an empty reference after this command
    // means the refused change set nothing.
    sync->veto = [](const InspectorChange& c) { return c.member != "Spline"; };
    Send("GameObject-SplineController-Spline", 2, std::string("Roads/North"));
    EXPECT_EQ(follower->spline(), Ref<Splines::Spline>()) << "refused by the hook";
}

// Two values are sent in another type than the member has: the text "0.3" must arrive as 0.3f and
// the integer 12 as 12.0f.
TEST_F(StateMemberCommandsTest, OtherFollowerMembersConvertToTheirTypes) {
    Send("GameObject-SplineController-DirectionDampingTime", 2, std::string("0.3"));
    Send("GameObject-SplineController-Speed", 2, std::int32_t{12});
    Send("GameObject-SplineController-OffsetCompensation", 2, true);
    EXPECT_FLOAT_EQ(follower->directionDampingTime(), 0.3f);
    EXPECT_EQ(follower->speed(), 12.0f);
    EXPECT_TRUE(follower->offsetCompensation());
}

}  // namespace
