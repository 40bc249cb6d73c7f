/*
 * Checks the reports that MpObject builds as text: the settings of a networked object, the
 * recorded stats and a frame-by-frame blend. Spec and Stats read the example scene, so the fixture
 * registers the component types first, while Blend works from its options alone. Each call returns
 * a Result; Text unwraps the ones expected to succeed, and the failure cases test Ok() directly.
 */
#include "ObjectTool.h"

#include "engine/render/RenderTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <fstream>
#include <string>

namespace {

class ObjectToolTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterRenderTypes);
        TypeRegistry::Global().Use(Orvex::MP::RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(Orvex::MP::RegisterMultiPlayerSyncTypes);
    }
    static nlohmann::json Example() {
        std::ifstream in(std::string(TRUCKGAME_SOURCE_DIR) + "/app/mpobject/example/Stats.json");
        return nlohmann::json::parse(in, nullptr, false);
    }
    // Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. On
    // failure the error is reported and an empty string returned, so the caller's comparisons can
    // still run.
    static std::string Text(const Result<std::string>& result) {
        EXPECT_TRUE(result.Ok()) << result.Error();
        return result.Ok() ? result.Value() : std::string();
    }
};

TEST_F(ObjectToolTest, SpecShowsTheEffectiveSettingsInCopyOrder) {
    const std::string truck = Text(MpObject::Spec(Example(), "Truck"));
    // Only the first three lines are checked for order, as a prefix; the settings below are
    // searched for anywhere in the text.
    EXPECT_EQ(truck.rfind("connectedSpecs = none\nonChangeSyncScene = false\ncreateOrDestroy = false\n", 0),
              0u);
    EXPECT_NE(truck.find("transportType = Unrelible\n"), std::string::npos);
    EXPECT_NE(truck.find("removeOtherPlayerComponents = \"Rigidbody\"\n"), std::string::npos);
    EXPECT_NE(truck.find("enableOtherPlayerComponents = none\n"), std::string::npos);
    const std::string trailer = Text(MpObject::Spec(Example(), "Truck/Trailer"));
    EXPECT_NE(trailer.find("connectedSpecs = config \"Config\"\n"), std::string::npos);
    EXPECT_NE(trailer.find("whoIsTheOwner = Shared\n"), std::string::npos) << "read through the config";

    EXPECT_FALSE(MpObject::Spec(Example(), "Nowhere").Ok());
    EXPECT_FALSE(MpObject::Spec(Example(), "Main Camera").Ok()) << "no networked object there";
}

TEST_F(ObjectToolTest, StatsRecordWithShiftsAndReadyObjects) {
    MpObject::StatsOptions options;
    // The shifts add up to -1000 on x, and the report gives the origin with the opposite sign,
    // (1000, 0, 0).
    options.shifts = {Vector3(-500, 0, 0), Vector3(-500, 0, 0)};
    options.ready = {{"Truck", 3}};
    EXPECT_EQ(Text(MpObject::Stats(Example(), options)),
              "FloatingOriginClient (1000, 0, 0)\nStats object id 0\n"
              "0\n101234\n50\n-321\n0\n0\n10000\n6000\n3\n1\n201025\n0\n4000\n");
    // The path does not exist in the scene, so the whole report fails instead of leaving the entry
    // out.
    options.ready = {{"Truck/Missing", 1}};
    EXPECT_FALSE(MpObject::Stats(Example(), options).Ok());
}

TEST_F(ObjectToolTest, BlendRunPrintsEveryFrame) {
    MpObject::BlendOptions options;
    options.mode = "LerpUnclamped";
    options.to = Vector3(10, 0, 0);
    options.frames = 4;
    // The position uses t from before the frame's step: frame 2 starts at 0.5 and gives 10 * 0.5 =
    // 5. The mode does not clamp, so frame 4 starts at 1.5 and overshoots the target to 15.
    EXPECT_EQ(Text(MpObject::Blend(options)),
              "k = 25\n"
              "frame 1 t 0 -> 0.5 d 1 position (0, 0, 0)\n"
              "frame 2 t 0.5 -> 1 d 1 position (5, 0, 0)\n"
              "frame 3 t 1 -> 1.5 d 2 position (10, 0, 0)\n"
              "frame 4 t 1.5 -> 1.75 d 3 position (15, 0, 0)\n");
    options.mode = "Nonsense";
    EXPECT_FALSE(MpObject::Blend(options).Ok());
    // The bad mode is cleared first, so that it cannot be the reason for the second failure.
    options.mode.clear();
    options.channel = "colour";
    EXPECT_FALSE(MpObject::Blend(options).Ok());
}

}  // namespace
