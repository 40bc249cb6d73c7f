/*
 * Checks what one synchronisation step sends for networked objects, from the decimal gates that
 * pick a command up to the complete walk over the objects. The gate tests pass a callback in place
 * of a package and look at what it receives. The other tests register an object through Own, which
 * already runs its first step, then change it, call Step and read the decoded commands. Step does
 * not move the millisecond clock, so a test that depends on elapsed time advances nowMs itself.
 * What a step sends depends on the values and hashes left by earlier ones, so the order of the
 * steps in a test matters.
 */
#include "engine/physics/Rigidbody.h"
#include "multiplayer/sync/PrecisionGate.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/TriggerCollider.h"
#include "tests/multiplayer/sync/SyncStepTestSupport.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Orvex::MP {
namespace {

using Testing::Sent;

// Cutting drops the digits after the wanted decimal without rounding: -1.2349 at 3 decimals gives
// -1.234, where rounding down would give -1.235. The large cases must come back unchanged,
// although 3e9 scaled by 1000 is far outside the 32-bit integer range.
TEST(PrecisionGateTruncate, CutsTowardZeroInSinglePrecision) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value;
        std::int32_t decimals;
        float expected;
    };
    const Case cases[] = {
        {1.2349f, 3, 1.234f}, {-1.2349f, 3, -1.234f}, {5.99f, 0, 5.0f},    {-5.99f, 0, -5.0f},
        {0.0f, 7, 0.0f},      {3e9f, 3, 3e9f},        {-3e12f, 2, -3e12f}, {inf, 3, inf},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PrecisionGate::Truncate(c.value, c.decimals), c.expected)
            << c.value << " @" << c.decimals;
    }
    // Checked apart from the table because NaN is not equal to itself and would fail the
    // comparison there.
    EXPECT_TRUE(std::isnan(PrecisionGate::Truncate(nan, 3)));
}

class SyncUpdateTest : public Testing::SyncStepTest {
protected:
    // Has the signature Own expects for its configure argument, so the tests pass it by name.
    static void Everything(NetworkObjectSpecs& specs) {
        specs.syncPosition(true);
        specs.syncRotation(true);
        specs.syncScale(true);
    }
    // The gate alone, recording what it queued.
    std::vector<std::pair<std::string, NetValue>> Gate(Vector3 now, Vector3 last, XYZBooleans axes,
                                                       std::int32_t decimals) {
        std::vector<std::pair<std::string, NetValue>> out;
        // The callback takes the place of a package and ignores the object id, so the 7 has no
        // effect on the result.
        layer->NotEqualVector3DecimalPrecision_NetworkPackageAdd(
            [&](std::string_view command, std::int32_t, NetValue value) {
                out.emplace_back(std::string(command), std::move(value));
            },
            7, MultiPlayerTables::commandsPositionXYZ, now.x, now.y, now.z, last.x, last.y, last.z, axes,
            decimals);
        return out;
    }
};

// Both values are cut to the wanted decimals before they are compared, so the size of the
// difference does not decide. 1.2349 and 1.2341 both become 1.234 and nothing is sent, while
// 1.2341 and 1.2339 become 1.234 and 1.233 and X is sent. The command carries the uncut value: a
// float for one axis, a list for two, a Vector3 for three. A switched-off axis counts as unmoved.
TEST_F(SyncUpdateTest, SecondGatePicksTheCommandOfTheChangedAxes) {
    // The default has all three axes switched on.
    const XYZBooleans all{};
    const XYZBooleans xz{true, false, true};
    const XYZBooleans xy{true, true, false};
    struct Case {
        Vector3 now, last;
        XYZBooleans axes;
        std::int32_t decimals;
        const char* command;  // "" when nothing is queued
        NetValue value;
        const char* why;
    };
    const Case cases[] = {
        {{1.2349f, 0, 0}, {1.2341f, 0, 0}, all, 3, "", {}, "inside the third decimal"},
        {{1.2341f, 0, 0},
         {1.2339f, 0, 0},
         all,
         3,
         "GameObject-PositionX",
         1.2341f,
         "across the third decimal"},
        {{1.9f, 5.2f, 0}, {1.1f, 5.0f, 0}, all, 0, "", {}, "0 decimals compare the integer parts"},
        {{2.1f, 5.2f, 0},
         {1.9f, 5.0f, 0},
         all,
         0,
         "GameObject-PositionX",
         2.1f,
         "0 decimals: x's integer part moved"},
        {{1, 2, 3}, {0, 0, 0}, all, 3, "GameObject-PositionXYZ", Vector3(1, 2, 3), "all three moved"},
        {{1, 0, 3},
         {0, 0, 0},
         all,
         3,
         "GameObject-PositionXZ",
         std::vector<float>{1, 3},
         "only x and z moved"},
        {{0, 2, 3},
         {0, 0, 0},
         all,
         3,
         "GameObject-PositionYZ",
         std::vector<float>{2, 3},
         "only y and z moved"},
        {{1, 2, 0}, {0, 0, 0}, xz, 3, "GameObject-PositionX", 1.0f, "y moved but is not synchronised"},
        {{1, 2, 3}, {0, 0, 0}, xy, 3, "GameObject-PositionXY", std::vector<float>{1, 2}, "z switched off"},
        {{0, 0, 3}, {0, 0, 0}, xy, 3, "", {}, "only a switched-off axis moved"},
        {{1, 2, 3},
         {0, 0, 0},
         all,
         -1,
         "GameObject-PositionXYZ",
         Vector3(1, 2, 3),
         "-1: the library's decimals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto out = Gate(c.now, c.last, c.axes, c.decimals);
        if (std::string(c.command).empty()) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].first, c.command);
        // The text includes the type name, so a float, a list and a Vector3 with similar numbers
        // do not pass for one another.
        EXPECT_EQ(Text(out[0].second), Text(c.value));
    }
}

TEST_F(SyncUpdateTest, FourComponentGateTriesTheFifteenFormsInOrder) {
    std::array<std::string_view, 15> commands;
    // Four components have 15 non-empty combinations: one of four, four of three, six pairs and
    // four singles. Larger ones come first, so the first combination whose components have all
    // changed is also the complete one. The short names stand for real commands and make the
    // chosen slot readable.
    const std::array<const char*, 15> names = {"XYZW", "XYZ", "XYW", "XZW", "YZW", "XY", "XZ", "XW",
                                               "YZ",   "YW",  "ZW",  "X",   "Y",   "Z",  "W"};
    for (std::size_t i = 0; i < names.size(); ++i) commands[i] = names[i];
    struct Case {
        Quaternion now;
        const char* command;
        NetValue value;
    };
    // The last values are all 0 in the call below, so a component counts as changed exactly when
    // it is not 0 here. The numbers need not form a unit rotation, since the gate compares them
    // one by one.
    const Case cases[] = {
        {{1, 2, 3, 4}, "XYZW", Quaternion(1, 2, 3, 4)},
        {{1, 2, 0, 4}, "XYW", std::vector<float>{1, 2, 4}},
        {{1, 0, 0, 4}, "XW", std::vector<float>{1, 4}},
        {{0, 0, 0, 4}, "W", 4.0f},
        {{0, 0, 0, 0}, "", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, NetValue>> out;
        // The return value tells whether a command was queued, and must agree with what the
        // callback received.
        const bool queued = layer->NotEqualQuaternionDecimalPrecision_NetworkPackageAdd(
            [&](std::string_view command, std::int32_t, NetValue value) {
                out.emplace_back(std::string(command), std::move(value));
            },
            1, commands, c.now.x, c.now.y, c.now.z, c.now.w, 0, 0, 0, 0, XYZWBooleans{}, 3);
        SCOPED_TRACE(c.command);
        EXPECT_EQ(queued, !out.empty());
        if (std::string(c.command).empty()) {
            EXPECT_TRUE(out.empty());
            continue;
        }
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].first, c.command);
        EXPECT_EQ(Text(out[0].second), Text(c.value));
    }
}

TEST_F(SyncUpdateTest, DecimalsOutsideTheTableUseTheNearestWithOneErrorPerObject) {
    LogRecorder log;
    const Ref<NetworkObject> object = Own("Truck", [](NetworkObjectSpecs& specs) {
        specs.syncPosition(true);
        // 12 lies above the range of 0 to 7, so 7 decimals are used.
        specs.floatPrecisionCompare(12);
    });
    // This first move away from (0, 0, 0) goes out in full. Only the next one passes through the
    // gate by axis, where the unchanged y leaves the XZ form.
    object->transform()->SetPosition(Vector3(1.00000001f, 0, 0.5f));
    (void)Step();
    object->transform()->SetPosition(Vector3(2.12345678f, 0, 0.25f));
    const auto out = Step();
    const Sent* xz = Find(out, "GameObject-PositionXZ");
    ASSERT_NE(xz, nullptr);
    const std::size_t errors = std::count_if(
        log.errors.begin(), log.errors.end(),
        [](const std::string& line) { return line.find("outside 0 to 7") != std::string::npos; });
    // Three steps have run by now, the one inside Own included, yet the error is logged only once.
    EXPECT_EQ(errors, 1u);
    // The interface's own form, with a value past the 32-bit range and a NaN.
    EXPECT_FLOAT_EQ(layer->FloatPrecisionLimit(5e9f, 9), 5e9f);
    EXPECT_TRUE(std::isnan(layer->FloatPrecisionLimit(std::numeric_limits<float>::quiet_NaN(), -1)));
    // -1 selects the library's own setting, which cuts to three decimals here.
    EXPECT_FLOAT_EQ(layer->FloatPrecisionLimit(-1.2349f, -1), -1.234f);
}

TEST_F(SyncUpdateTest, StillObjectSendsNothingAndOneDummyFollowsTheLastChange) {
    const Ref<NetworkObject> object = Own("Truck", Everything);
    // Own has already run the step that follows registration, so an untouched object has nothing
    // left to send.
    EXPECT_TRUE(Names(Step()).empty());
    object->transform()->SetPosition(
        Vector3(1, 1, 1));  // away from (0, 0, 0), which hashes as "send in full"
    EXPECT_NE(Find(Step(), "GameObject-PositionXYZ"), nullptr);
    (void)Step();
    // y stays at 1, so the position shrinks to the XZ form with the values 4 and 9.
    object->transform()->SetPosition(Vector3(4, 1, 9));
    const auto moved = Step();
    ASSERT_NE(Find(moved, "GameObject-PositionXZ"), nullptr);
    // State commands are addressed with the local instance id, not with the id the server
    // confirmed.
    EXPECT_EQ(Find(moved, "GameObject-PositionXZ")->objectId, object->gameObject()->GetInstanceID());
    EXPECT_EQ(Text(Find(moved, "GameObject-PositionXZ")->value), Text(NetValue(std::vector<float>{4, 9})));
    const auto after = Step();
    // The step after a sending one owes a single Dummy-Command, on TCP and for object 0; the step
    // after that is silent.
    EXPECT_EQ(Names(after), std::vector<std::string>{"Dummy-Command"});
    EXPECT_TRUE(after[0].tcp);
    EXPECT_EQ(after[0].objectId, 0);
    EXPECT_TRUE(Names(Step()).empty());
}

TEST_F(SyncUpdateTest, ObjectStateTravelsOnTheTransportItsSettingsName) {
    const Ref<NetworkObject> object = Own("Truck", [](NetworkObjectSpecs& specs) {
        specs.syncScale(true);
        specs.transportType(TransportType::Unrelible);
        specs.syncScaleXYZ(std::make_shared<XYZBooleans>(XYZBooleans{true, true, false}));
    });
    // All three axes change from 1, but z is switched off for the scale, so the XY form goes out
    // without the 4.
    object->transform()->SetLocalScale(Vector3(2, 3, 4));
    const auto out = Step();
    const Sent* scale = Find(out, "GameObject-ScaleXY");
    ASSERT_NE(scale, nullptr);
    // The Unrelible setting moves the object's state to UDP.
    EXPECT_FALSE(scale->tcp);
    EXPECT_EQ(Text(scale->value), Text(NetValue(std::vector<float>{2, 3})));
}

TEST_F(SyncUpdateTest, RenameGoesBeforeReparentAndBothAreChanges) {
    const Ref<GameObject> trailer = GameObject::Create("Trailer");
    const Ref<NetworkObject> object = Own("Truck", Everything);
    object->gameObject()->SetName("Lorry");
    // Both changes happen before the same step, and each gets a command of its own. The rename
    // goes first, so the path "Trailer/Lorry" in the second already uses the new name.
    object->transform()->SetParent(trailer->transform());
    const auto out = Step();
    const auto changes = All(out, "GameObject-Change");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(std::get<JObject>(changes[0]->value).value.dump(), R"({"name":"Lorry"})");
    const auto& reparent = std::get<JObject>(changes[1]->value).value;
    EXPECT_EQ(reparent["parent"], "Trailer");
    EXPECT_EQ(reparent["hierarchy"], "Trailer/Lorry");
    // The re-parented object's statistics go with the step.
    EXPECT_NE(Find(out, "Stats"), nullptr);
    EXPECT_TRUE(Names(Step()) == std::vector<std::string>{"Dummy-Command"});
}

TEST_F(SyncUpdateTest, StopSyncVolumeSendsInFullOnEntryAndExitAndHoldsBetween) {
    const Ref<NetworkObject> object = Own("Truck", Everything);
    object->transform()->SetPosition(Vector3(1, 2, 3));
    (void)Step();
    // Set by hand in place of a real collider. Entering sends the flag and every part in full,
    // although nothing has moved since the last step.
    object->currentStopSyncCollider = true;
    const auto entered = Step();
    EXPECT_EQ(Names(entered), (std::vector<std::string>{"GameObject-Active", "GameObject-PositionXYZ",
                                                        "GameObject-RotationXYZ", "GameObject-ScaleXYZ"}));
    object->transform()->SetPosition(Vector3(7, 2, 3));
    // Quiet rather than empty, because the entry step sent something and still owes its
    // Dummy-Command. That is used up here, so the next check can expect the rename alone.
    EXPECT_TRUE(Quiet(Step()));
    object->gameObject()->SetName("Renamed");
    // Only the transform is held inside the volume; a rename still goes out.
    EXPECT_EQ(Names(Step()), std::vector<std::string>{"GameObject-Change"});
    object->currentStopSyncCollider = false;
    const auto left = Step();
    ASSERT_NE(Find(left, "GameObject-PositionXYZ"), nullptr);
    // The move made inside the volume arrives now, as the current position in full.
    EXPECT_EQ(Text(Find(left, "GameObject-PositionXYZ")->value), Text(NetValue(Vector3(7, 2, 3))));
}

TEST_F(SyncUpdateTest, DeactivationSendsTheFlagAndOnlyMovedParts) {
    const Ref<NetworkObject> object = Own("Truck", Everything);
    const auto trigger = std::make_shared<TriggerCollider>();
    // Gives the object an entry to clear: deactivation empties the list and sends the clear
    // command ahead of the flag.
    object->detectTriggerColliderList.push_back(trigger);
    object->gameObject()->SetActive(false);
    const auto out = Step();
    EXPECT_EQ(Names(out), (std::vector<std::string>{"GameObject-Trigger-Clear", "GameObject-Active"}));
    EXPECT_EQ(Text(Find(out, "GameObject-Active")->value), Text(NetValue(false)));
    EXPECT_TRUE(object->detectTriggerColliderList.empty());
    // Moved while inactive: the second gate runs against the last sent values.
    object->transform()->SetPosition(Vector3(0, 5, 0));
    object->gameObject()->SetActive(true);
    const auto back = Step();
    // Only y differs from the last sent (0, 0, 0), so only Y goes out. Together with an activation
    // toggle the axis gate applies even to a first move away from the origin.
    EXPECT_EQ(Names(back), (std::vector<std::string>{"GameObject-Active", "GameObject-PositionY"}));
}

TEST_F(SyncUpdateTest, ActivationToggleSendsTheRigidBodyWhole) {
    const Ref<NetworkObject> object = Own(
        "Crate", [](NetworkObjectSpecs& specs) { specs.syncRigidbody(true); }, Ref<Transform>(),
        [](GameObject& go) { go.AddComponent<Physics::Rigidbody>(); });
    (void)Step();
    EXPECT_TRUE(Quiet(Step())) << "an announced body at rest sends nothing";
    object->gameObject()->SetActive(false);
    const auto out = Step();
    // The body itself did not change; the toggle alone makes its whole document due.
    EXPECT_NE(Find(out, "GameObject-Rigidbody"), nullptr);
    EXPECT_NE(Find(out, "GameObject-Active"), nullptr);
}

TEST_F(SyncUpdateTest, FullDataRefreshesStillPartsButNotZeroHashesOrAnInactiveFlag) {
    const Ref<NetworkObject> object = Own("Truck", [](NetworkObjectSpecs& specs) {
        specs.syncPosition(true);
        specs.syncScale(true);
        specs.sendFullData(1000);
    });
    // The first step after registration already sent every part whose hash is not 0 in full (the
    // scale (1, 1, 1)); the position (0, 0, 0) hashes as the force marker and is never refreshed.
    nowMs += 500;
    EXPECT_TRUE(Quiet(Step()));
    nowMs += 501;
    const auto refreshed = Step();
    EXPECT_EQ(Names(refreshed), (std::vector<std::string>{"GameObject-Active", "GameObject-ScaleXYZ"}));
    // The first change away from an announced (0, 0, 0) goes in full.
    object->transform()->SetPosition(Vector3(0, 0, 2));
    const auto moved = Step();
    ASSERT_NE(Find(moved, "GameObject-PositionXYZ"), nullptr);
    EXPECT_EQ(Text(Find(moved, "GameObject-PositionXYZ")->value), Text(NetValue(Vector3(0, 0, 2))));
    // An inactive object's flag hashes 0: no refresh of it.
    object->gameObject()->SetActive(false);
    (void)Step();
    // The interval runs out again at 3002. The position is refreshed this time, because at (0, 0,
    // 2) its hash is no longer 0.
    nowMs += 1001;
    const auto inactive = Names(Step());
    EXPECT_EQ(std::count(inactive.begin(), inactive.end(), "GameObject-Active"), 0);
    EXPECT_EQ(std::count(inactive.begin(), inactive.end(), "GameObject-PositionXYZ"), 1);
}

TEST_F(SyncUpdateTest, DestroyedObjectIsForgottenInTheSameStep) {
    const Ref<NetworkObject> object = Own("Truck", Everything);
    // Both ids are read before the object is destroyed, because the checks need them afterwards.
    const std::int32_t id = object->gameObject()->GetInstanceID();
    const std::int32_t serverId = object->objectServerId;
    GameObject::DestroyImmediate(object->gameObject());
    const auto out = Step();
    const Sent* destroy = Find(out, "GameObject-Destroy");
    ASSERT_NE(destroy, nullptr);
    // Destroy is addressed with the server's id and carries the local instance id as its value,
    // unlike the state commands.
    EXPECT_EQ(destroy->objectId, serverId);
    EXPECT_EQ(Text(destroy->value), Text(NetValue(id)));
    EXPECT_FALSE(layer->NetworkObjectOf(id));
    // The removal is reported once, not again in later steps.
    EXPECT_EQ(Find(Step(), "GameObject-Destroy"), nullptr);
}

TEST_F(SyncUpdateTest, WithoutObjectSyncOnlyOtherSendersCommandsGoOut) {
    const Ref<NetworkObject> object = Own("Truck", Everything);
    // Switched off only now, because Own needs a working step to register the object and send its
    // first state.
    mp->syncGameObject = false;
    object->transform()->SetPosition(Vector3(3, 3, 3));
    mp->session().UdpCommandAdd("Game-Note", 0, std::string("hello"));
    // The object's move stays unsent, but the step still sends what others queued on the session,
    // here over UDP.
    const auto out = Step();
    EXPECT_EQ(Names(out), std::vector<std::string>{"Game-Note"});
    EXPECT_FALSE(out[0].tcp);
    EXPECT_TRUE(layer->statusSyncUpdate);
}

TEST_F(SyncUpdateTest, PartSwitchedOnLaterIsSentInFull) {
    const Ref<NetworkObject> object =
        Own("Truck", [](NetworkObjectSpecs& specs) { specs.syncPosition(true); });
    // The scale is not synchronised yet, so this change sends nothing.
    object->transform()->SetLocalScale(Vector3(2, 2, 2));
    EXPECT_TRUE(Names(Step()).empty());
    object->specs->syncScale(true);
    // Passing the object through the scene pass again lets the layer take up the part that was
    // switched on after registration.
    layer->SyncScene(object->gameObject());
    const auto out = Step();
    ASSERT_NE(Find(out, "GameObject-ScaleXYZ"), nullptr);
    EXPECT_EQ(Text(Find(out, "GameObject-ScaleXYZ")->value), Text(NetValue(Vector3(2, 2, 2))));
}

TEST_F(SyncUpdateTest, OnlyObjectsThisDeviceSendsAreWalkedAndTheirHookRunsEveryStep) {
    int hooked = 0;
    const Ref<NetworkObject> mine = Own("Mine", Everything);
    mine->specs->onSyncUpdate()->AddListener([&](Ref<NetworkObject>) { ++hooked; });
    const Ref<NetworkObject> theirs = Own("Theirs", Everything);
    // Registering the second object ran a step that also called the hook of the first, so the
    // count starts again here.
    hooked = 0;
    // Giving the object to another player takes it out of the walk on this device.
    theirs->playerServerId = LocalServerId + 1;
    theirs->transform()->SetPosition(Vector3(9, 9, 9));
    (void)Step();
    (void)Step();
    // Two steps, two calls, although the object had nothing to send: the hook does not depend on a
    // change.
    EXPECT_EQ(hooked, 2);
    EXPECT_TRUE(Names(Step()).empty());
}

TEST_F(SyncUpdateTest, RemovalDuringTheWalkDoesNotDisturbIt) {
    const Ref<NetworkObject> first = Own("First", Everything);
    const Ref<NetworkObject> second = Own("Second", Everything);
    const Ref<NetworkObject> third = Own("Third", Everything);
    const std::int32_t secondId = second->gameObject()->GetInstanceID();
    // The first object's hook removes the second while the walk is under way, just ahead of the
    // third. A walk directly over the stored objects could lose its place here.
    first->specs->onSyncUpdate()->AddListener([&](Ref<NetworkObject>) { layer->RemoveInstanceId(secondId); });
    third->transform()->SetPosition(Vector3(1, 1, 1));
    const auto out = Step();
    EXPECT_NE(Find(out, "GameObject-PositionXYZ"), nullptr);
    // Only the third object moved, so its id shows that the walk reached it after the removal.
    EXPECT_EQ(Find(out, "GameObject-PositionXYZ")->objectId, third->gameObject()->GetInstanceID());
    // The removal is reported in the same step, although the scene object itself still exists.
    EXPECT_NE(Find(out, "GameObject-Destroy"), nullptr);
}

}  // namespace
}  // namespace Orvex::MP
