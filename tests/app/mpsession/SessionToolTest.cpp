/*
 * Runs the session tool in the test process against a loopback server and checks exit codes,
 * printed lines and what the server received. Most servers here follow a script whose steps wait
 * for a command, send one or close the connection; the last test switches on the server's own
 * answers instead. A run that lasts until its --seconds are over ends with 0, a lost connection or
 * an unsendable queued file with 1, and a wrong command line with 2.
 */
#include "app/mpsession/SessionTool.h"
#include "engine/store/Settings.h"
#include "tests/app/mpsession/ToolRun.h"
#include "tests/support/session/SessionStandin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Testing::ToolRun;

using Json = nlohmann::json;

// The tool on the game's settings against the loopback stand-in.
ToolRun RunTool(std::vector<std::string> arguments) {
    // Qualified because the shared helper has the same name. The folder name keeps this suite's
    // saved data apart from that of the scene tests.
    return Testing::RunTool(std::move(arguments), "mpsession-test-data");
}

// Everything but the steps stays at its default. An empty list makes a server that by script
// neither sends anything nor closes the connection.
SessionStandin::Options Script(std::vector<Json> steps) {
    SessionStandin::Options options;
    options.script = std::move(steps);
    return options;
}

TEST(SessionTool, PrintsEachCommandAndEndsWithItsOwnDisconnect) {
    // The wait step holds the Counter back until the tool's New-Connection has arrived, so the
    // command cannot reach a tool that has not yet introduced itself.
    SessionStandin server(
        Script({Json{{"do", "wait"}, {"command", "New-Connection"}},
                Json{{"do", "send"}, {"command", "Counter"}, {"objectId", 4}, {"value", 7}}}));
    const ToolRun run =
        RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds", "3"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("command Counter 4 7\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("disconnect Disconnect\n"), std::string::npos) << run.out;
    // The search is for the bare letters, so an unrelated printed word containing them would fail
    // here too.
    EXPECT_EQ(run.out.find("pw"), std::string::npos) << "the password is never printed";
}

TEST(SessionTool, AServerThatClosesIsAFailure) {
    SessionStandin server(
        Script({Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "close"}}}));
    const ToolRun run =
        RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds", "5"});
    // A planned end prints the same disconnect line, so the exit code and the error line are what
    // set a dropped connection apart.
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("error [MultiPlayer] SystemError NETWORK-ERROR-TCP => Connection Failed\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("disconnect Disconnect\n"), std::string::npos) << run.out;
}

TEST(SessionTool, AQueuedCommandCarriesTheFilesText) {
    SessionStandin server(Script({}));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "mpsession-test-value.txt";
    {
        // The inner block closes the stream and so flushes the text before the tool opens the
        // file.
        std::ofstream out(file);
        out << "a value from a file";
    }
    const ToolRun run = RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds",
                                 "3", "--queue", "Chat-Line", file.string()});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    const auto commands = server.Commands("tcp");
    // Looks in the server's own record, not in the tool's output, so a match means the command
    // really crossed the connection.
    EXPECT_NE(std::find(commands.begin(), commands.end(), "Chat-Line"), commands.end());
}

// A file the tool cannot send is refused before it connects: a folder would go out as an empty
// text, and a file the data store would refuse is never read (a sparse file of 200 MB here).
TEST(SessionTool, AQueuedFileThatCannotBeSentExitsOneBeforeConnecting) {
    SessionStandin server(Script({}));
    const std::filesystem::path big = std::filesystem::temp_directory_path() / "mpsession-test-big.txt";
    { std::ofstream create(big); }
    // resize_file needs an existing file, hence the empty one made just before. 200u << 20 is 200
    // × 1,048,576 = 209,715,200 bytes.
    std::filesystem::resize_file(big, 200u << 20);
    struct Case {
        std::string file;
        std::string why;
    };
    // The missing file's path is the big file's with a suffix, so it must be refused for not being
    // there and not for its size.
    for (const Case& c :
         {Case{std::filesystem::temp_directory_path().string(), "is a folder, not a file"},
          Case{big.string(), "over the limit"}, Case{big.string() + "-missing", "cannot read"}}) {
        const ToolRun run = RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw",
                                     "--seconds", "3", "--queue", "Chat", c.file});
        EXPECT_EQ(run.code, 1) << c.file << run.out << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << run.err;
    }
    std::filesystem::remove(big);
    // One server takes all three runs, so this single check covers each of the refusals above.
    EXPECT_TRUE(server.Handshakes("tcp").empty()) << "nothing was sent";
}

// A file under the pre-check whose escaped text the data store still refuses ends the run with 1.
TEST(SessionTool, AQueuedCommandTheDataStoreRefusesExitsOne) {
    SessionStandin server(Script({}));
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "mpsession-test-quotes.txt";
    {
        std::ofstream out(file);
        out << std::string(90000, '"');  // each quote is escaped: twice the bytes as JSON text
    }
    // An override holds for the whole process, so it is cleared right after the run, before the
    // checks, and later tests see the usual limit.
    Settings::SetOverride("multiplayer.dataStore.maxBodyBytes", "200000");
    const ToolRun run = RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds",
                                 "3", "--queue", "Chat-Line", file.string()});
    Settings::ClearOverrides();
    std::filesystem::remove(file);
    EXPECT_EQ(run.code, 1) << run.out << run.err;
    // This wording differs from the "over the limit" of the pre-check, which shows that the
    // refusal came at the later stage.
    EXPECT_NE(run.err.find("the queued command Chat-Line was refused"), std::string::npos) << run.err;
}

// With --reconnect a server that drops the connection is connected to again, and the run ends
// with the tool's own disconnect; without it the same server ends the run with 1
// (AServerThatClosesIsAFailure).
TEST(SessionTool, ReconnectAfterAnUnplannedDisconnect) {
    SessionStandin server(
        Script({Json{{"do", "wait"}, {"command", "New-Connection"}}, Json{{"do", "close"}}}));
    const ToolRun run = RunTool(
        {"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds", "4", "--reconnect"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    // Searched as one text, so the reconnect line must follow the disconnect directly.
    EXPECT_NE(run.out.find("disconnect Disconnect\nreconnect\n"), std::string::npos) << run.out;
    // The stand-in's script closes each connection once its handshake arrives: a second close
    // after the reconnect shows the new connection reached it.
    const auto reconnect = run.out.find("disconnect Disconnect\nreconnect\n");
    // Stops the test here if the text is missing, because the position found is the starting point
    // of the next search.
    ASSERT_NE(reconnect, std::string::npos) << run.out;
    // Starting at the reconnect leaves out the error line of the first close, so only a second one
    // can match.
    EXPECT_NE(run.out.find("system-error NETWORK-ERROR-TCP", reconnect), std::string::npos) << run.out;
}

// The bad ports lie on both sides of the valid range, 0 and 99999. NaN and infinity parse as
// numbers, so they need a check of their own beside the one for negatives. The last line breaks
// two rules at once: 5000 is above the limit of 1000, and there is no --scene.
TEST(SessionTool, AWrongCommandLineExitsTwo) {
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"127.0.0.1"},
                                               {"127.0.0.1", "port", "d", "p"},
                                               {"h", "1", "d", "p", "--seconds"},
                                               {"h", "1", "d", "p", "--bogus"},
                                               {"h", "99999", "d", "p"},
                                               {"h", "0", "d", "p"},
                                               {"h", "1", "d", "p", "--seconds", "-1"},
                                               {"h", "1", "d", "p", "--seconds", "nan"},
                                               {"h", "1", "d", "p", "--seconds", "inf"},
                                               {"h", "1", "d", "p", "--pause-at", "nan"},
                                               {"h", "1", "d", "p", "--sync-scene-ms", "5000"}}) {
        std::ostringstream out;
        std::ostringstream err;
        // Called directly and not through RunTool, whose added options would follow the test's
        // words: the trailing --seconds would then find --assets as its value and no longer be a
        // missing one.
        EXPECT_EQ(SessionTool::Run(arguments, out, err), 2) << testing::PrintToString(arguments);
    }
}

}  // namespace

namespace {

TEST(SessionTool, PrintsTheReadyLineAndTheManagerChangeOfAnAcceptingServer) {
    // No steps are needed, since the answers enabled below do the server's part of the
    // conversation.
    SessionStandin::Options options = Script({});
    options.key = "h0fjMKpKABcsA8sq2RNViKhbL39ILfWT";  // the shipped settings' key
    options.ivText = "Truck Game1.0.0";                // the product name and library version
    options.answers.enabled = true;
    options.answers.manager = true;
    SessionStandin server(options);
    const ToolRun run =
        RunTool({"127.0.0.1", std::to_string(server.Port()), "localhost", "pw", "--seconds", "3"});
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("manager none -> none (this client)\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("ready Loopback session-1 players 1/8\n"), std::string::npos) << run.out;
    // The manager line has to come before the ready line, so someone reading the output knows the
    // manager by the time the session is reported ready.
    EXPECT_LT(run.out.find("manager none"), run.out.find("ready Loopback")) << run.out;
}

}  // namespace
