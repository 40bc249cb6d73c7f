/*
 * Checks what commands arriving from the server do to the objects of this device. A second package
 * plays the server: its commands are encoded into bytes, put through the session's command
 * processing, and the main-thread queue is drained. The tests then read the targets, blend factors
 * and transforms of the objects, or the commands the device queues in answer. A received position,
 * rotation or scale normally becomes a blend target and leaves the transform alone; a full vector
 * that directly follows an immediate marker for the same object is applied at once.
 */
#include "multiplayer/transport/MainThreadQueue.h"
#include "tests/multiplayer/sync/SyncStepTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace Orvex::MP {
namespace {

using Command = std::tuple<std::string, std::int32_t, NetValue>;

// Packets from the server's side go through the real dispatcher; the handlers' effects are read
// from the objects and from what the device sends back.
class ReceivedStateTest : public Testing::SyncStepTest {
protected:
    // The commands keep their list order within one run, which the marker tests depend on, since a
    // marker acts on the command right behind it. The bytes are copied out before the package
    // begins its next batch, so the run does not rest on the package's own buffer.
    void Receive(const std::vector<Command>& commands) {
        for (const auto& [name, id, value] : commands) server.CommandAdd(name, id, value);
        const auto bytes = server.CommandFinish(true);
        std::vector<std::uint8_t> run(bytes.begin(), bytes.end());
        server.CommandBegin();
        // Whatever the processing posts to the main thread runs in the drain that follows, so a
        // test can check the effects as soon as this helper returns.
        mp->session().CommandProcess("tcp", mp->tcpNetworkPackage, std::move(run));
        (void)MainThreadQueue::Drain();
    }
    // A copy of another player's object, registered as creation registers it.
    Ref<NetworkObject> Copy(const std::string& name, Vector3 position = {}) {
        const Ref<NetworkObject> copy = MakeObject(name);
        // An id other than the device's own makes the object another player's, so its state is
        // received here and not sent.
        copy->playerServerId = LocalServerId + 1;
        copy->ready = true;
        copy->transform()->SetPosition(position);
        return copy;
    }
    static std::int32_t Id(const Ref<NetworkObject>& object) { return object->gameObject()->GetInstanceID(); }

    NetworkPackage server;
};

// A latency command stores the delay and restarts the blend without touching the target: 120 and 0
// set the factor to 0, while -1 sets it to -999, the same value an immediate jump leaves.
TEST_F(ReceivedStateTest, LatencySetsTheBlendFactorAndLeavesTheTargets) {
    const Ref<NetworkObject> copy = Copy("Truck");
    copy->positionNext = Vector3(5, 6, 7);
    struct Case {
        const char* command;
        std::int32_t latency;
        float lerp;
    };
    const Case cases[] = {{"GameObject-Position-Latency", 120, 0.0f},
                          {"GameObject-Position-Latency", -1, -999.0f},
                          {"GameObject-Position-Latency", 0, 0.0f}};
    for (const Case& c : cases) {
        // Both fields start away from every expected result (0.5 against 0 or -999, and 3 against
        // 1), so a handler that left either one alone would fail.
        copy->positionLerp = 0.5f;
        copy->positionLerpDivider = 3;
        Receive({{c.command, Id(copy), c.latency}});
        SCOPED_TRACE(c.latency);
        EXPECT_EQ(copy->positionLastLatency, c.latency);
        EXPECT_EQ(copy->positionLerp, c.lerp);
        EXPECT_EQ(copy->positionLerpDivider, 1);
        EXPECT_EQ(copy->positionNext, Vector3(5, 6, 7));
    }
    // Each channel has its own latency field: position still holds the 0 of the last case above
    // after scale receives 80.
    Receive({{"GameObject-Scale-Latency", Id(copy), 80}});
    EXPECT_EQ(copy->scaleLastLatency, 80);
    EXPECT_EQ(copy->positionLastLatency, 0);
}

// A command for some of the axes fills those in order and reads the others from the transform, not
// from the previous target. With the object at (1, 2, 3) and an old target of (5, 6, 7), XZ with
// {10, 20} gives (10, 2, 20) and not (10, 6, 20).
TEST_F(ReceivedStateTest, AxisSubsetsTakeTheOtherAxesFromTheCurrentState) {
    const Ref<NetworkObject> copy = Copy("Truck", Vector3(1, 2, 3));
    copy->positionNext = Vector3(5, 6, 7);
    // The object starts in the middle of a blend, so the return of the factor to 0 can be seen.
    copy->positionLerp = 0.7f;
    Receive({{"GameObject-PositionXZ", Id(copy), std::vector<float>{10, 20}}});
    EXPECT_EQ(copy->positionNext, Vector3(10, 2, 20));
    EXPECT_EQ(copy->positionPrev, Vector3(1, 2, 3));
    EXPECT_EQ(copy->positionLerp, 0.0f);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));  // only the blend moves it

    // With the object turned to y = 90, YZ with {30, 40} takes x from the transform. That x and
    // the previous y are read back from a rotation and need a tolerance, while 30 and 40 come
    // straight from the command and must match exactly.
    copy->transform()->SetLocalEulerAngles(Vector3(0, 90, 0));
    Receive({{"GameObject-RotationYZ", Id(copy), std::vector<float>{30, 40}}});
    EXPECT_NEAR(copy->rotationNext.x, 0.0f, 1e-3f);
    EXPECT_EQ(copy->rotationNext.y, 30.0f);
    EXPECT_EQ(copy->rotationNext.z, 40.0f);
    EXPECT_NEAR(copy->rotationPrev.y, 90.0f, 1e-3f);

    // A single axis travels as a plain float instead of a list; x and z keep the current scale of
    // 1.
    Receive({{"GameObject-ScaleY", Id(copy), 4.0f}});
    EXPECT_EQ(copy->scaleNext, Vector3(1, 4, 1));
}

// The marker is tied to both the object and the next command. A full vector for the same object
// jumps; a vector for another object, or one for only some of the axes, blends as usual.
TEST_F(ReceivedStateTest, FullVectorsBlendUnlessTheMarkerOfTheSameObjectCameJustBefore) {
    // With this offset a received x of 1500 lands at 1500 - 1000 = 500 in the local scene, while
    // the targets keep the received 1500. The other way round, a local x of 1 is stored as 1001.
    mp->FloatingOriginClient = Vector3(1000, 0, 0);
    const Ref<NetworkObject> world = Copy("World");
    world->specs->useWorldPositionRotation(true);
    const Ref<NetworkObject> other = Copy("Other", Vector3(1, 1, 1));

    // After a jump both ends of the blend hold the received vector and the factor is -999, so no
    // blend from the old place is left to run.
    Receive({{"GameObject-Position-Immediate", Id(world), true},
             {"GameObject-PositionXYZ", Id(world), Vector3(1500, 5, 0)}});
    EXPECT_EQ(world->transform()->position(), Vector3(500, 5, 0));
    EXPECT_EQ(world->positionNext, Vector3(1500, 5, 0));
    EXPECT_EQ(world->positionPrev, Vector3(1500, 5, 0));
    EXPECT_EQ(world->positionLerp, -999.0f);

    // The marker names one object and the vector another, so the second object gets a target and a
    // factor of 0 but does not move.
    Receive({{"GameObject-Position-Immediate", Id(world), true},
             {"GameObject-PositionXYZ", Id(other), Vector3(9, 9, 9)}});
    EXPECT_EQ(other->transform()->position(), Vector3(1, 1, 1));
    EXPECT_EQ(other->positionNext, Vector3(9, 9, 9));
    EXPECT_EQ(other->positionPrev, Vector3(1001, 1, 1));  // world plus the offset
    EXPECT_EQ(other->positionLerp, 0.0f);

    // A marker does not turn a command for some of the axes into a jump. The transform stays at
    // (500, 5, 0), and the target (1, 5, 2) takes its y from there.
    Receive({{"GameObject-Position-Immediate", Id(world), true},
             {"GameObject-PositionXZ", Id(world), std::vector<float>{1, 2}}});
    EXPECT_EQ(world->transform()->position(), Vector3(500, 5, 0));
    EXPECT_EQ(world->positionNext, Vector3(1, 5, 2));

    world->rotationLerp = 0.25f;
    Receive({{"GameObject-Rotation-Immediate", Id(world), true},
             {"GameObject-RotationXYZ", Id(world), Vector3(0, 270, 0)}});
    EXPECT_NEAR(world->transform()->eulerAngles().y, 270.0f, 1e-3f);
    EXPECT_NEAR(world->rotationNext.y, 270.0f, 1e-3f);
    EXPECT_EQ(world->rotationLerp, 0.25f);  // a rotation jump keeps the factor

    // A scale jump sets its factor to -999 as a position jump does, unlike the rotation jump
    // above.
    Receive({{"GameObject-Scale-Immediate", Id(world), true},
             {"GameObject-ScaleXYZ", Id(world), Vector3(2, 2, 2)}});
    EXPECT_EQ(world->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_EQ(world->scaleLerp, -999.0f);
}

// The codec carries floats it can encode; a value that is not finite reaches the handlers only from
// a peer's own encoding, so the handlers are called as the dispatcher calls them.
TEST_F(ReceivedStateTest, ValueThatIsNotFiniteNeverReachesTheObject) {
    // Created before the handler calls, so that the errors they log are counted below.
    LogRecorder log;
    const Ref<NetworkObject> copy = Copy("Truck", Vector3(1, 2, 3));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using Channel = MultiPlayerSync::Channel;
    using Axes = MultiPlayerSync::Axes;
    // Two rounds make four rejected calls but only two errors: the second round repeats the same
    // object and commands, and a repeat is not logged again. The position call also asks for an
    // immediate jump, which must not get round the check.
    for (int round = 0; round < 2; ++round) {
        layer->ApplyRemoteTransform(Channel::Position, Axes::XYZ, Id(copy), Vector3(nan, 0, 0), true);
        layer->ApplyRemoteTransform(Channel::Scale, Axes::X, Id(copy), Vector3(inf, 0, 0), false);
    }
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    // The targets still hold their initial zero vectors, so the values were turned away before
    // anything was stored.
    EXPECT_EQ(copy->positionNext, Vector3());
    EXPECT_EQ(copy->scaleNext, Vector3());
    EXPECT_EQ(log.errors.size(), 2u) << "one per object and command";
    // Only the carried axes count: a NaN in a slot the command does not carry is no value.
    layer->ApplyRemoteTransform(Channel::Position, Axes::XZ, Id(copy), Vector3(4, nan, 5), false);
    // x = 4 and z = 5 come from the command and y = 2 from the transform; the NaN in the y slot is
    // never looked at.
    EXPECT_EQ(copy->positionNext, Vector3(4, 2, 5));
}

// Commands find their object through the registered instance ids. A destroyed object, a living one
// without a NetworkObject and an id that belongs to nothing are all passed over, here within a
// single run.
TEST_F(ReceivedStateTest, CommandsAboutUnknownOrDestroyedObjectsAreDropped) {
    const Ref<NetworkObject> gone = Copy("Gone");
    // Read while the object still exists, because the id is needed after the object is gone.
    const std::int32_t goneId = Id(gone);
    GameObject::DestroyImmediate(gone->gameObject());
    // This object is alive in the scene but has no NetworkObject, so it shows that existing is not
    // enough for a command to reach it.
    const Ref<GameObject> unregistered = GameObject::Create("Loose");
    Receive({{"GameObject-Active", goneId, false},
             {"GameObject-PositionXYZ", unregistered->GetInstanceID(), Vector3(1, 1, 1)},
             {"GameObject-Position-Latency", 4242, 10},
             {"GameObject-Active", unregistered->GetInstanceID(), false}});
    EXPECT_TRUE(unregistered->activeSelf());
    EXPECT_EQ(unregistered->transform()->position(), Vector3());
}

TEST_F(ReceivedStateTest, ActiveFlagAndSettingsChangesApply) {
    const Ref<NetworkObject> copy = Copy("Truck");
    Receive({{"GameObject-Active", Id(copy), false}});
    EXPECT_FALSE(copy->gameObject()->activeSelf());

    // A settings change carries three texts: the member, its new value and a type. "250" with
    // "int" becomes the number 250; the enum value comes by name, inside its own double quotes and
    // with an empty type.
    Receive({{"GameObject-NetworkObject-Change", Id(copy),
              std::vector<std::string>{"sendFullData", "250", "int"}},
             {"GameObject-NetworkObject-Change", Id(copy),
              std::vector<std::string>{"transportType", "\"Unrelible\"", ""}}});
    EXPECT_EQ(copy->specs->sendFullData(), 250);
    EXPECT_EQ(copy->specs->transportType(), TransportType::Unrelible);

    // A listener that returns false stops the change. This one refuses sendFullData alone, so the
    // 999 below is dropped and the 250 from before stays.
    copy->AddInspectorChange([](Ref<NetworkObject>, const std::string&, const std::string& member,
                                const NetValue&) { return member != "sendFullData"; });
    Receive({{"GameObject-NetworkObject-Change", Id(copy),
              std::vector<std::string>{"sendFullData", "999", "int"}}});
    EXPECT_EQ(copy->specs->sendFullData(), 250);
}

// The server answers a registration with the instance id as the command's object and the new
// server id as its value. That answer makes the object ready, fills the id maps in both
// directions, ends the wait for the request and calls onStart.
TEST_F(ReceivedStateTest, SetIdCompletesAnOwnObjectsRegistration) {
    const Ref<GameObject> object = GameObject::Create("Truck");
    const Ref<NetworkObject> own = object->AddComponent<NetworkObject>();
    own->specs->syncPosition(true);
    int started = 0;
    // The right object adds 1 and a wrong one adds 100, so a final count of 1 proves a single call
    // with the right object.
    own->specs->onStart()->AddListener([&](Ref<NetworkObject> o) { started += o == own ? 1 : 100; });
    layer->SyncScene(object);
    const std::int32_t id = object->GetInstanceID();
    ASSERT_TRUE(layer->instanceList_CreateRequestTime.contains(id));
    (void)Step();

    // No object is registered as 99999, so its server id 78 must be ignored and must not be
    // confirmed to the server.
    Receive({{"GameObject-New-Set-Id", id, 77}, {"GameObject-New-Set-Id", 99999, 78}});
    EXPECT_TRUE(own->ready);
    EXPECT_EQ(own->objectServerId, 77);
    EXPECT_EQ(layer->InstanceIdOfServerId(77), std::optional<std::int32_t>(id));
    EXPECT_EQ(layer->ServerIdOfInstanceId(id), std::optional<std::int32_t>(77));
    EXPECT_FALSE(layer->instanceList_CreateRequestTime.contains(id));
    EXPECT_EQ(started, 1);
    const auto out = Step();
    const auto success = All(out, "GameObject-New-Success");
    ASSERT_EQ(success.size(), 1u) << "nothing for the unregistered id";
    // The confirmation swaps the roles: it is addressed by the server id 77 and carries the
    // instance id as its value.
    EXPECT_EQ(success[0]->objectId, 77);
    EXPECT_EQ(Text(success[0]->value), Text(NetValue(id)));
}

// The server's destroy command names the server id and carries the instance id. The registry
// entries go while the command is processed, the object itself goes with the frame, and a single
// success command answers.
TEST_F(ReceivedStateTest, DestroyOfACopyAnswersAndDropsItsEntriesWithoutTellingTheServerAgain) {
    const Ref<NetworkObject> copy = Copy("Truck");
    const std::int32_t id = Id(copy);
    // Gives the copy the pair of ids it would have after registration, so that the removal of both
    // directions can be checked.
    layer->MapServerId(55, id);
    Receive({{"GameObject-Destroy", 56, 123456}});
    EXPECT_TRUE(Quiet(Step())) << "an unknown instance id gets no answer";

    // Emptied so that the checks below see just what the second destroy command leads to.
    sent.clear();
    Receive({{"GameObject-Destroy", 55, id}});
    EXPECT_FALSE(layer->NetworkObjectOf(id));
    EXPECT_FALSE(layer->InstanceIdOfServerId(55));
    EXPECT_FALSE(layer->ServerIdOfInstanceId(id));
    Frame();  // the timers start with this frame and may send the answer already
    EXPECT_FALSE(copy);
    // Runs one more synchronisation step, so the answer is in the list whether or not the frame
    // has already sent it.
    layer->SyncUpdate();
    const auto out = sent;
    const auto answers = All(out, "GameObject-Destroy-Success");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->objectId, 55);
    EXPECT_EQ(Text(answers[0]->value), Text(NetValue(id)));
    // Removing a registered object with a server id can itself queue a GameObject-Destroy. Here
    // the server asked for the removal, so that command must not go back to it.
    EXPECT_TRUE(All(out, "GameObject-Destroy").empty());
}

}  // namespace
}  // namespace Orvex::MP
