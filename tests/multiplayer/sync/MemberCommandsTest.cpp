/*
 * Runs the object tool's state and set commands against a small scene and compares exit status and
 * printed text. The fixture loads the scene from inline JSON; Run passes it with the arguments to
 * RunMemberCommand and collects the output in a stream, and Lines splits that output for checks by
 * position. Status 0 means done, 1 a refusal or something not found, and 2 wrong usage.
 */
#include "app/mpobject/MemberCommands.h"

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "tests/support/EngineTestSupport.h"

#include <sstream>

using namespace Orvex::MP;

namespace {

// The object tool's member commands on a small scene file.
class MemberCommandsTest : public EngineTest {
protected:
    // The physics and spline types are registered before the load, because the scene text refers
    // to its components by type name. The follower's Spline field points to a component on another
    // object, Roads/North.
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        scene = SceneData::LoadScene(Json::parse(R"({"objects": [
            {"name": "Roads", "children": [{"name": "North", "components": [{"type": "Splines.Spline"}]}]},
            {"name": "Depot", "children": [{"name": "Bus", "components": [
                {"type": "Rigidbody", "fields": {"mass": 1500, "constraints": "FreezeRotation"}},
                {"type": "Splines.SplineFollower", "fields": {
                    "Spline": {"$ref": "Roads/North", "$component": "Splines.Spline"}, "Speed": 8}}]}]}
        ]})"),
                                     "members.json");
        ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    }
    // Empties the stream first, so the text afterwards belongs to this one command. Changes to the
    // scene do carry over from one call to the next within a test.
    int Run(std::vector<std::string> arguments) {
        out.str("");
        return RunMemberCommand(scene, arguments, out);
    }
    // A newline at the very end of the output does not produce an additional empty line, so the
    // size is the number of printed lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    SceneDataResult scene;
    std::ostringstream out;
};

TEST_F(MemberCommandsTest, StatePrintsBothDocumentsWithTheirHashesAndEveryMemberInTableOrder) {
    ASSERT_EQ(Run({"state", "Depot/Bus"}), 0) << out.str();
    const auto lines = Lines();
    // 28 lines: the object line, then a document and a hash line followed by 11 rigidbody members,
    // then the same pair followed by 12 spline members. So the rigidbody members take indexes 3 to
    // 13, the spline document is at 14 and the spline members run from 16 to 27.
    ASSERT_EQ(lines.size(), 1u + 2u + 11u + 2u + 12u) << out.str();
    EXPECT_TRUE(lines[0].starts_with("object Depot/Bus ("));
    EXPECT_TRUE(lines[1].starts_with(R"(rigidbody {"mass":1500.0,"drag":0.0,)")) << lines[1];
    EXPECT_EQ(lines[2], "rigidbody hash 112") << "FreezeRotation alone";
    // As a float, 1500 has the bits 0x44BB8000, which is 1153138688 in decimal.
    EXPECT_EQ(lines[3], "  GameObject-Rigidbody-mass mass 1153138688") << "the bits of 1500f";
    EXPECT_TRUE(lines[14].find(R"("Spline":"Roads/North")") != std::string::npos) << lines[14];
    EXPECT_TRUE(lines[16].starts_with("  GameObject-SplineController-Spline Spline "));
    EXPECT_NE(lines[16], "  GameObject-SplineController-Spline Spline 0") << "the spline's object id";
    EXPECT_EQ(lines[27], "  GameObject-SplineController-OffsetCompensation OffsetCompensation 0");
}

// The rows share one scene, and the successful ones change different members, so the old values
// printed are those of the scene file. An object may be given by path or by name alone, and
// SplineFollower is printed as Splines.SplineFollower. Enumeration names are case-sensitive: Loop
// is accepted and loop refused.
TEST_F(MemberCommandsTest, SetChangesNetworkMembersAndShowsRefusals) {
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* output;
    } cases[] = {
        {{"set", "Bus", "Rigidbody", "mass", "80"}, 0, "set Rigidbody.mass: 1500.0 -> 80.0\n"},
        {{"set", "Depot/Bus", "SplineFollower", "Clamping", "Loop"},
         0,
         "set Splines.SplineFollower.Clamping: \"Clamp\" -> \"Loop\"\n"},
        {{"set", "Bus", "Rigidbody", "velocity", R"({"x":1,"y":0,"z":0,"type":"Vector3"})"},
         0,
         "set Rigidbody.velocity: {\"x\":0.0,\"y\":0.0,\"z\":0.0} -> {\"x\":1.0,\"y\":0.0,\"z\":0.0}\n"},
        {{"set", "Bus", "SplineFollower", "UpVector", "1"},
         1,
         "refused: Splines.SplineFollower.UpVector may not be written from the network\n"},
        {{"set", "Bus", "SplineFollower", "Clamping", "loop"},
         1,
         "refused: Splines.SplineFollower.Clamping: \"loop\" is not a member name of Splines.ClampMode\n"},
        {{"set", "Bus", "Rigidbody", "noSuch", "1"}, 1, "refused: Rigidbody.noSuch does not exist\n"},
        {{"set", "Nowhere", "Rigidbody", "mass", "1"}, 1, "no object \"Nowhere\"\n"},
        {{"set", "Roads", "Rigidbody", "mass", "1"}, 1, "no component \"Rigidbody\" on Roads\n"},
        {{"set", "Bus", "Rigidbody"},
         2,
         "usage: state <object> | set <object> <component> <member> <value> [<type>]\n"},
    };
    for (const auto& c : cases) {
        // The usage row has just three arguments, so the fourth is looked at only when it exists.
        SCOPED_TRACE(c.arguments[1] + " " + (c.arguments.size() > 3 ? c.arguments[3] : ""));
        EXPECT_EQ(Run(c.arguments), c.status);
        EXPECT_EQ(out.str(), c.output);
    }
}

}  // namespace
