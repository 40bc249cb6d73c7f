/*
 * Runs the describe command on the example scene and the like command on plain strings, and checks
 * exit statuses and printed lines. The fixture registers the render, transport and sync types
 * before it loads the scene, so that they are known when its components are read. In these tests a
 * describe that changes an object prints three lines: the announcement, then two GameObject-Change
 * records that hold different sets of keys. Status 1 reports a path without a networked object or
 * a failed match, and 2 a wrong command line.
 */
#include "DescribeCommand.h"
#include "LikeCommand.h"

#include "engine/render/RenderTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

class DescribeCommandTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterRenderTypes);
        TypeRegistry::Global().Use(Orvex::MP::RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(Orvex::MP::RegisterMultiPlayerSyncTypes);
        std::ifstream in(std::string(TRUCKGAME_SOURCE_DIR) + "/app/mpobject/example/Stats.json");
        // The last argument turns exceptions off: a missing or malformed file gives a discarded
        // value, and the check on the scene has to catch it.
        scene = SceneData::LoadScene(nlohmann::json::parse(in, nullptr, false), "example");
        ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    }
    // The command's exit status and its output lines.
    std::pair<int, std::vector<std::string>> Run(std::vector<std::string> arguments) {
        std::ostringstream out;
        const int status = Orvex::MP::RunDescribeCommand(scene, arguments, out);
        std::vector<std::string> lines;
        std::stringstream text(out.str());
        // getline drops the line breaks and makes no extra entry after the last one, so the size
        // is the number of lines printed.
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        return {status, lines};
    }
    SceneDataResult scene;
};

TEST_F(DescribeCommandTest, AnnouncementThenTheChangesAReparentCauses) {
    const auto [status, lines] = Run({"describe", "Truck/Trailer", "--root"});
    ASSERT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 3u);
    // rfind with position 0 tests for a prefix. The text stops before the instance id, whose value
    // the test does not fix.
    EXPECT_EQ(lines[0].rfind(R"(GameObject-New {"instanceId":)", 0), 0u);
    EXPECT_NE(lines[0].find(R"("hierarchy":"Truck/Trailer")"), std::string::npos);
    EXPECT_NE(lines[0].find(R"("statsPosition":)"), std::string::npos);
    // The registration comparison: only the always-present keys that moved.
    EXPECT_EQ(lines[1],
              R"(GameObject-Change {"parent":"","hierarchy":"Trailer","parents":[],"siblingIndex":3})");
    EXPECT_EQ(lines[2].rfind(
                  R"(GameObject-Change {"parent":"","hierarchy":"Trailer","siblingIndex":3,"active":)", 0),
              0u);
}

TEST_F(DescribeCommandTest, RenameAndErrors) {
    const auto renamed = Run({"describe", "Truck", "--rename", "Lorry"});
    ASSERT_EQ(renamed.first, 0);
    ASSERT_EQ(renamed.second.size(), 3u);
    // The hierarchy path contains the object's name, so a rename changes both keys in the first
    // record, while the second carries the name alone.
    EXPECT_EQ(renamed.second[1], R"(GameObject-Change {"hierarchy":"Lorry","name":"Lorry"})");
    EXPECT_EQ(renamed.second[2], R"(GameObject-Change {"name":"Lorry"})");

    EXPECT_EQ(Run({"describe", "Nowhere"}).first, 1);
    EXPECT_EQ(Run({"describe", "Main Camera"}).first, 1) << "no networked object there";
    EXPECT_EQ(Run({"describe", "Truck", "--parent", "Nowhere"}).first, 1);
    EXPECT_EQ(Run({"describe", "Truck", "--bogus"}).first, 2);
    EXPECT_EQ(Run({"describe"}).first, 2);
}

TEST(LikeCommand, PrintsTheMatchAndExitsByIt) {
    // In the first case % covers "UC" and letter case is ignored. An unclosed bracket counts as no
    // match with status 1, while a missing argument is a usage error with status 2.
    const struct {
        std::vector<std::string> arguments;
        int status;
        const char* printed;
    } cases[] = {
        {{"like", "tr%k", "TRUCK"}, 0, "match\n"},
        {{"like", "%ab", "aab"}, 1, "no match\n"},
        {{"like", "a[", "a"}, 1, "no match\n"},
        {{"like", "a"}, 2, "usage: like PATTERN TEXT\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        EXPECT_EQ(Orvex::MP::RunLikeCommand(c.arguments, out), c.status) << c.arguments[1];
        EXPECT_EQ(out.str(), c.printed);
    }
}

}  // namespace
