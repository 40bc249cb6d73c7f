/*
 * Checks what the multiplayer component makes of its scene values, settings and player name, and
 * how its TCP and UDP codecs follow from them. The fixture's tests build the component through
 * FromScene, which loads a one-object scene and runs a frame, so they see the state after both
 * creation and start. Settings overrides therefore have to be in place before that call. The last
 * two suites cover fixed tables and user ids, which need no scene.
 */
#include "multiplayer/transport/MultiPlayer.h"

#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/Folders.h"
#include "engine/store/Settings.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "tests/support/EngineTestSupport.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <string>
#include <vector>

using namespace Orvex::MP;
using Json = nlohmann::json;

namespace {

// Supplies a fresh engine environment with the transport types registered, so that a scene can
// name the component by its type text.
class MultiPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
    }
    // Builds the component from scene data and runs its creation and start steps.
    Ref<MultiPlayer> FromScene(const Json& fields) {
        const Json scene = {
            {"objects",
             Json::array(
                 {{{"name", "Multiplayer"},
                   {"components", Json::array({{{"type", "Orvex.MP.MultiPlayer"}, {"fields", fields}}})}}})}};
        const SceneDataResult result = SceneData::LoadScene(scene, "multiplayer.json");
        // A fatal ASSERT cannot be used in a function that returns a value. A failed load is
        // therefore recorded here and an empty reference returned, which is why each caller
        // asserts on the result before using it.
        EXPECT_TRUE(result.Ok()) << result.ErrorText();
        if (result.roots.empty()) return {};
        Ref<MultiPlayer> component = result.roots[0]->GetComponent<MultiPlayer>();
        // This first frame runs the start step. It also adds to the component's update time, which
        // matters to tests that measure frames.
        Frame();
        return component;
    }
    static std::vector<std::string> Exempt(const NetworkPackage& codec) {
        return codec.DataStore_DontUse_CommandList;
    }
};

TEST_F(MultiPlayerTest, ASceneThatSetsNothingGivesTheDefaults) {
    // The start step's connectivity watch reads the reachability at once; offline it stays false.
    Settings::SetOverride("services.reachability", "none");
    const Ref<MultiPlayer> mp = FromScene(Json::object());
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and
    // would skip a later clean-up.
    Settings::ClearOverrides();
    ASSERT_TRUE(mp);
    EXPECT_STREQ(MultiPlayer::Version, "1.0.0");
    EXPECT_TRUE(mp->startupStatusCheck());
    EXPECT_TRUE(mp->startupLatencyCheck());
    EXPECT_TRUE(mp->startupLocationCheck());
    EXPECT_TRUE(mp->keepAcrossSceneLoads);
    EXPECT_EQ(mp->floatPrecisionLimit, 3);
    EXPECT_EQ(mp->syncSceneMs, 0);
    EXPECT_EQ(mp->syncUpdateMs, 100);
    EXPECT_EQ(mp->serverSendStatsPeriodMs, 1000);
    EXPECT_FALSE(mp->serverSendStatsSensitive);
    EXPECT_EQ(mp->bigPackageByteLength(), 1440);
    EXPECT_EQ(mp->bigPackageCommandCount(), -1);
    EXPECT_EQ(mp->bigPackageTimeoutMs(), 333);
    EXPECT_FLOAT_EQ(MultiPlayer::UPDATE_SPEED, 0.03f);
    EXPECT_FLOAT_EQ(mp->sceneScanWaitSeconds, 1.0f);
    EXPECT_FLOAT_EQ(mp->perTickWaitSeconds, 1.0f);
    EXPECT_EQ(mp->serverMainUrl().rfind("https://", 0), 0u);
    EXPECT_EQ(mp->serverMainUrl().back(), '/');
    // Only the length is compared, 19 characters, since the date itself differs from run to run.
    EXPECT_EQ(mp->startDate().size(), std::string("yyyy-MM-dd-HH-mm-ss").size());
    EXPECT_FALSE(mp->internetStatus);
    EXPECT_FALSE(mp->sslStatus);
    EXPECT_TRUE(mp->playerList.empty());
    EXPECT_FALSE(mp->services());
    EXPECT_FALSE(mp->sync());
    for (const NetworkPackage* codec : {mp->tcpNetworkPackage.get(), mp->udpNetworkPackage.get()}) {
        EXPECT_EQ(codec->BigPackageByteLength, 1440);
        EXPECT_EQ(codec->BigPackageCommandCount, -1);
        EXPECT_EQ(codec->BigPackageTimeoutMs, 333);
        // The exempt list is not empty even for a bare scene: this one command is put in without
        // any flag.
        EXPECT_EQ(Exempt(*codec), std::vector<std::string>{"Quick-Command"});
    }
    EXPECT_EQ(mp->tcpNetworkPackage->Info, "TCP");
    EXPECT_EQ(mp->udpNetworkPackage->Info, "UDP");
    EXPECT_TRUE(MultiPlayer::IsOnMainThread()) << "the creation step stores the main thread";
}

TEST_F(MultiPlayerTest, LimitsReachBothCodecsWhenWrittenAndAgainAtStart) {
    const Ref<MultiPlayer> mp = FromScene({{"bigPackageByteLength", 900}, {"bigPackageCommandCount", 2}});
    ASSERT_TRUE(mp);
    for (const NetworkPackage* codec : {mp->tcpNetworkPackage.get(), mp->udpNetworkPackage.get()}) {
        EXPECT_EQ(codec->BigPackageByteLength, 900);
        EXPECT_EQ(codec->BigPackageCommandCount, 2);
        // The scene sets no timeout, so the default must survive next to the two values it does
        // set.
        EXPECT_EQ(codec->BigPackageTimeoutMs, 333);
    }
    // A codec changed behind the component's back is set right by the start step's copy.
    mp->tcpNetworkPackage->BigPackageTimeoutMs = 5;
    // Start has already run in FromScene, so its copy is repeated by calling the set-up directly.
    // The component's 333 must replace the 5 written into the codec.
    mp->SetUpCodec(*mp->tcpNetworkPackage, "TCP");
    EXPECT_EQ(mp->tcpNetworkPackage->BigPackageTimeoutMs, 333);

    mp->SetBigPackageTimeoutMs(-7);  // no range check
    EXPECT_EQ(mp->tcpNetworkPackage->BigPackageTimeoutMs, -7);
    EXPECT_EQ(mp->udpNetworkPackage->BigPackageTimeoutMs, -7);
}

// The scene turns every one of these flags on, so a false afterwards can only come from the
// component. keepAcrossSceneLoads is set against its default of true, which proves that the
// scene's values were really read.
TEST_F(MultiPlayerTest, StartClearsTheDeveloperFlagsWhateverTheSceneHolds) {
    const Ref<MultiPlayer> mp = FromScene({{"developerMode_Client", true},
                                           {"developerMode_Server", true},
                                           {"receivePackageDebugLog_Server", true},
                                           {"receivePackageFileLog_Server", true},
                                           {"transmitPackageDebugLog_Server", true},
                                           {"transmitPackageFileLog_Server", true},
                                           {"keepAcrossSceneLoads", false}});
    ASSERT_TRUE(mp);
    EXPECT_FALSE(mp->developerMode_Client || mp->developerMode_Server || mp->receivePackageDebugLog_Server ||
                 mp->receivePackageFileLog_Server || mp->transmitPackageDebugLog_Server ||
                 mp->transmitPackageFileLog_Server);
    EXPECT_FALSE(mp->keepAcrossSceneLoads) << "other scene values stay";
}

TEST_F(MultiPlayerTest, ExemptListsFollowTheFlagsInTheirFixedOrder) {
    {
        const Ref<MultiPlayer> mp = FromScene({{"dataStoreExempt_Position", true}});
        ASSERT_TRUE(mp);
        // One fixed entry followed by the eight position commands. The position flag alone must
        // bring in nothing from the other groups.
        const std::vector<std::string> expected = {
            "Quick-Command",         "GameObject-Position-Latency", "GameObject-PositionXYZ",
            "GameObject-PositionXY", "GameObject-PositionXZ",       "GameObject-PositionYZ",
            "GameObject-PositionX",  "GameObject-PositionY",        "GameObject-PositionZ"};
        EXPECT_EQ(Exempt(*mp->tcpNetworkPackage), expected);
        EXPECT_EQ(Exempt(*mp->udpNetworkPackage), expected);
    }
    const Ref<MultiPlayer> mp =
        FromScene({{"dataStoreExempt_Active", true},
                   {"dataStoreExempt_Position", true},
                   {"dataStoreExempt_Rotation", true},
                   {"dataStoreExempt_Scale", true},
                   {"dataStoreExempt_RigidBody", true},
                   {"dataStoreExempt_SplineFollower", true},
                   {"DataStore_DontUse_CommandList", {"Chat-Message", "Quick-Command"}}});
    ASSERT_TRUE(mp);
    const auto list = Exempt(*mp->udpNetworkPackage);
    // The sum follows the groups in order: the fixed entry, active, eight each for position,
    // rotation and scale, 12 for the rigid body, 13 for the spline and the scene's own two, 53 in
    // all. The indexes below are the group borders: position starts at 2, rotation at 2 + 8 = 10,
    // scale at 18, the rigid body at 26, the spline at 38 and the scene's entries at 51. A command
    // added to one group shifts every later index.
    ASSERT_EQ(list.size(), 1u + 1u + 3u * 8u + 12u + 13u + 2u);
    EXPECT_EQ(list[0], "Quick-Command");
    EXPECT_EQ(list[1], "GameObject-Active");
    EXPECT_EQ(list[2], "GameObject-Position-Latency");
    EXPECT_EQ(list[10], "GameObject-Rotation-Latency");
    EXPECT_EQ(list[18], "GameObject-Scale-Latency");
    EXPECT_EQ(list[25], "GameObject-ScaleZ");
    EXPECT_EQ(list[26], "GameObject-Rigidbody");
    EXPECT_EQ(list[27], "GameObject-Rigidbody-mass");
    EXPECT_EQ(list[37], "GameObject-Rigidbody-isKinematic");
    EXPECT_EQ(list[38], "GameObject-SplineController");
    EXPECT_EQ(list[39], "GameObject-SplineController-Spline");
    EXPECT_EQ(list[50], "GameObject-SplineController-OffsetCompensation");
    EXPECT_EQ(list[51], "Chat-Message");
    EXPECT_EQ(list[52], "Quick-Command") << "the scene's list is appended as it is";
    EXPECT_EQ(Exempt(*mp->tcpNetworkPackage), list);
}

TEST_F(MultiPlayerTest, TheLogPathKeepsThePlayerNameInsideTheDataFolder) {
    const Ref<MultiPlayer> mp = FromScene(Json::object());
    ASSERT_TRUE(mp);
    struct Case {
        const char* name;
        const char* fileTail;
    };
    // Slashes, backslashes and line breaks each become one underscore, while dots inside a longer
    // name stay. A name that is nothing but ".." becomes a single underscore.
    const Case cases[] = {
        {"EmmaReed417", "-CLIENT-EmmaReed417.txt"},
        {"../../etc/passwd", "-CLIENT-.._.._etc_passwd.txt"},
        {"a\\b\nc", "-CLIENT-a_b_c.txt"},
        {"..", "-CLIENT-_.txt"},
    };
    // Despite its name this value runs on into the file name: the text after the last slash is the
    // start of it, and each case's tail completes it.
    const std::string folder =
        Folders::PersistentData().string() + "/orvex-mp-communication-" + mp->startDate();
    for (const auto& c : cases) {
        mp->playerInfo.SetName(std::string(c.name));
        // The path is worked out during codec set-up, so a changed name shows up only after this
        // call.
        mp->SetUpCodec(*mp->tcpNetworkPackage, "TCP");
        EXPECT_EQ(mp->tcpNetworkPackage->LogPath, folder + c.fileTail) << c.name;
    }
}

TEST_F(MultiPlayerTest, TheFrameStepDrainsTheQueueEveryUpdateSpeedSeconds) {
    const Ref<MultiPlayer> mp = FromScene(Json::object());
    ASSERT_TRUE(mp);
    int runs = 0;
    // With the real id in place this thread would count as the main thread, and the call would not
    // stand for one arriving from elsewhere.
    MainThreadQueue::SetMainThreadId(0);  // queue from this thread as a receive thread would
    MultiPlayer::RunOnMainThread([&] { ++runs; });
    // Restored before any frame runs, so that the frame step is again on the main thread when it
    // drains the queue.
    MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
    // Drops the time gathered by the frame inside FromScene; otherwise the first frame below could
    // already reach the threshold.
    mp->updateTime = 0.0f;
    Frame(0.016f);
    EXPECT_EQ(runs, 0) << "0.016 s is short of a frame step";
    // Two frames add up to 0.032 s, which passes the 0.03 s step. The time then restarts at 0 and
    // not at the 0.002 s left over.
    Frame(0.016f);
    EXPECT_EQ(runs, 1);
    EXPECT_FLOAT_EQ(mp->updateTime, 0.0f) << "the surplus is dropped";
}

TEST_F(MultiPlayerTest, CreationStripsTildesFromTheProductName) {
    // One tilde sits inside the name and one at its end, so trimming the ends alone would not
    // pass.
    Settings::SetOverride("application.productName", "Truck~Game~");
    Settings::SetOverride("application.version", "2.3.4");
    const Ref<MultiPlayer> mp = FromScene(Json::object());
    Settings::ClearOverrides();
    ASSERT_TRUE(mp);
    EXPECT_EQ(mp->gameName, "TruckGame");
    EXPECT_EQ(mp->gameVersion, "2.3.4");
}

// Entries are checked by position, so inserting or reordering one fails here even if the table
// still holds the same values. In the first table, entry 0 is 10 to the power 0 and entry 7 is 10
// to the power 7.
TEST(MultiPlayerTables, FixedTablesKeepTheirOrder) {
    EXPECT_EQ(MultiPlayerTables::_FloatPrecisionLimit_decimalLength[0], 1);
    EXPECT_EQ(MultiPlayerTables::_FloatPrecisionLimit_decimalLength[7], 10000000);
    EXPECT_EQ(MultiPlayerTables::commandStringUiList[0], "Ui-Alert");
    EXPECT_EQ(MultiPlayerTables::commandStringUiList[4], "Ui-Prompt");
    EXPECT_EQ(MultiPlayerTables::commandsRotationXYZ[3], "GameObject-RotationYZ");
    EXPECT_EQ(MultiPlayerTables::instanceList_SyncRigidbody_Fields[4].second, "inertiaTensorRotation");
    EXPECT_EQ(MultiPlayerTables::instanceList_SyncSplineController_Fields[7].second, "DirectionDampingTime");
    EXPECT_EQ(MultiPlayerTables::jsonSerializerSettings_Color[3], "a");
}

TEST(MultiPlayerIdentity, AUserIdIsALowerCaseGuidText) {
    const std::string id = MultiPlayer::GenerateUserId();
    ASSERT_EQ(id.size(), 36u);
    for (std::size_t i = 0; i < id.size(); ++i) {
        // The text is 32 hex digits in groups of 8, 4, 4, 4 and 12, which puts the four dashes at
        // 8, 13, 18 and 23.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            EXPECT_EQ(id[i], '-');
        } else {
            // isxdigit accepts A to F as well, so upper case has to be ruled out separately. The
            // cast keeps a negative char from reaching isxdigit, where it would be undefined.
            EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(id[i])) && !std::isupper(id[i])) << id;
        }
    }
    EXPECT_NE(MultiPlayer::GenerateUserId(), id);
}

}  // namespace
