#include "app/mpdump/PacketDump.h"
#include "app/mpsession/SessionTool.h"
#include "tests/app/mpsession/ToolRun.h"
#include "tests/support/session/SessionStandin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using Testing::ToolRun;

namespace fs = std::filesystem;

ToolRun RunTool(std::vector<std::string> arguments) {
    return Testing::RunTool(std::move(arguments), "mpsession-scene-test-data");
}

fs::path WriteFile(const std::string& name, const std::string& text) {
    const fs::path file = fs::temp_directory_path() / ("mpsession-scene-test-" + name);
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

// A stand-in that accepts the tool with the shipped settings' handshake key.
SessionStandin::Options Accepting() {
    SessionStandin::Options options;
    options.key = "h0fjMKpKABcsA8sq2RNViKhbL39ILfWT";
    options.ivText = "Truck Game1.0.0";
    options.answers.enabled = true;
    return options;
}

std::vector<std::string> Arguments(int port, const fs::path& scene, std::vector<std::string> more = {}) {
    std::vector<std::string> arguments{"127.0.0.1", std::to_string(port), "localhost", "pw",
                                       "--scene",   scene.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(SessionScene, ASceneFileThatCannotBeUsedExitsTwoWithoutConnecting) {
    SessionStandin server(Accepting());
    const struct {
        const char* what;
        fs::path file;
        const char* message;
    } cases[] = {
        {"missing", fs::temp_directory_path() / "mpsession-scene-test-none.json",
         "cannot read the scene file"},
        {"a folder", fs::temp_directory_path(), "cannot read the scene file"},
        {"not JSON", WriteFile("text.json", "objects: Truck"), "is not JSON"},
        {"no object list", WriteFile("list.json", R"({"roots": []})"), "is not a scene"},
        {"an unknown type",
         WriteFile("type.json", R"({"objects": [{"name": "A", "components": [{"type": "No.Such.Type"}]}]})"),
         "is not a scene"},
    };
    for (const auto& c : cases) {
        const ToolRun run = RunTool(Arguments(server.Port(), c.file, {"--seconds", "1"}));
        EXPECT_EQ(run.code, 2) << c.what << "\n" << run.out << run.err;
        EXPECT_NE(run.err.find(std::string("mpsession: ")), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.what << ": " << run.err;
    }
    EXPECT_EQ(server.TcpConnections(), 0);
}

TEST(SessionScene, WrongSceneOptionsAreUsageErrors) {
    const struct {
        std::vector<std::string> arguments;
        const char* message;
    } cases[] = {
        {{"h", "1", "d", "p", "--scene"}, "--scene needs a file"},
        {{"h", "1", "d", "p", "--scene", "s.json", "--sync-scene-ms", "1001"},
         "--sync-scene-ms takes a number from 0 to 1000"},
        {{"h", "1", "d", "p", "--scene", "s.json", "--sync-scene-ms", "-1"},
         "--sync-scene-ms takes a number from 0 to 1000"},
        {{"h", "1", "d", "p", "--scene", "s.json", "--sync-scene-ms", "fast"},
         "--sync-scene-ms takes a number from 0 to 1000"},
        {{"h", "1", "d", "p", "--sync-scene-ms", "500"}, "--sync-scene-ms needs --scene"},
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(SessionTool::Run(c.arguments, out, err), 2) << testing::PrintToString(c.arguments);
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

// Networked objects whose path order (Bus, Truck, Truck/Trailer) is not their order in the file.
constexpr const char* Networked = R"(
    {"name": "Truck", "components": [{"type": "Orvex.MP.NetworkObject"}],
     "children": [{"name": "Trailer", "components": [{"type": "Orvex.MP.NetworkObject"}]}]},
    {"name": "Bus", "components": [{"type": "Orvex.MP.NetworkObject"}]},
    {"name": "Lamp"})";

// The registration commands the server received, read with the packet dumper as the server's codec
// would: "new PATH" and "first-sync", with each request's dump line by path. The notice's text may
// carry the zero bytes that pad its packet.
struct Requests {
    std::vector<std::string> order;
    std::map<std::string, std::string> lines;
};

Requests Registrations(const SessionStandin& server) {
    std::ostringstream dump;
    {
        Orvex::MP::PacketDump reader(dump, false);
        const std::vector<std::uint8_t> bytes = server.Received("tcp");
        reader.Feed(bytes);
        reader.Finish();
    }
    Requests found;
    std::istringstream lines(dump.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\tNew-Connection\t") != std::string::npos &&
            line.find("\"FirstSyncScene") != std::string::npos)
            found.order.push_back("first-sync");
        if (line.find("\tGameObject-New\t") == std::string::npos) continue;
        const std::string key = "\"hierarchy\":\"";
        const auto at = line.find(key);
        const auto from = at == std::string::npos ? at : at + key.size();
        const std::string path =
            at == std::string::npos ? "?" : line.substr(from, line.find('"', from) - from);
        found.order.push_back("new " + path);
        found.lines[path] = line;
    }
    return found;
}

TEST(SessionScene, TheScenePassRegistersEveryNetworkedObjectInPathOrderThenEndsTheFirstPass) {
    // The scene brings its own library component, which the networked objects find and the tool
    // connects; the stand-in has no data store, so its packet limit keeps descriptions in the packet.
    SessionStandin server(Accepting());
    const fs::path scene = WriteFile("scene.json", std::string(R"({"objects": [)") + Networked + R"(,
        {"name": "Net", "components": [{"type": "Orvex.MP.MultiPlayer", "fields": {"bigPackageByteLength": 60000}}]}]})");
    // A pass every 100 ms in a 3 s run: the first pass after the handshake comes well before the
    // end, however loaded the machine, and no request is old enough to be made again.
    const ToolRun run =
        RunTool(Arguments(server.Port(), scene, {"--seconds", "3", "--sync-scene-ms", "100"}));
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_EQ(run.out.find("error "), std::string::npos) << run.out;
    EXPECT_EQ(Registrations(server).order,
              (std::vector<std::string>{"new Bus", "new Truck", "new Truck/Trailer", "first-sync"}));
    EXPECT_EQ(server.Handshakes("tcp").size(), 1u) << "the first pass's notice is no handshake to answer";
}

// Selectors from the scene file: the one first in hierarchy-path order gives its settings, though it
// comes later in the file, and an excluding one keeps an object out.
TEST(SessionScene, TheScenesSelectorsPickObjectsInPathOrder) {
    SessionStandin server(Accepting());
    const fs::path scene = WriteFile("selectors.json", R"({"objects": [
        {"name": "Net", "components": [{"type": "Orvex.MP.MultiPlayer", "fields": {"bigPackageByteLength": 60000}}]},
        {"name": "Zeta", "components": [{"type": "Orvex.MP.ObjectSelector",
            "fields": {"selectorName": "Tanker", "specs": {"syncPosition": true}}}]},
        {"name": "Alpha", "components": [{"type": "Orvex.MP.ObjectSelector",
            "fields": {"selectorName": "Tanker;;;Van", "specs": {"syncPosition": false}}}]},
        {"name": "Omega", "components": [{"type": "Orvex.MP.ObjectSelector",
            "fields": {"selectorName": "Van", "includeOrExclude": "Exclude"}}]},
        {"name": "Tanker"},
        {"name": "Van"}]})");
    const ToolRun run =
        RunTool(Arguments(server.Port(), scene, {"--seconds", "3", "--sync-scene-ms", "100"}));
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    const Requests requests = Registrations(server);
    EXPECT_EQ(requests.order, (std::vector<std::string>{"new Tanker", "first-sync"}));
    ASSERT_TRUE(requests.lines.contains("Tanker"));
    EXPECT_NE(requests.lines.at("Tanker").find(R"("objectSelectorStatus":true)"), std::string::npos);
    EXPECT_NE(requests.lines.at("Tanker").find(R"("syncPosition":false)"), std::string::npos)
        << requests.lines.at("Tanker");
}

}  // namespace
