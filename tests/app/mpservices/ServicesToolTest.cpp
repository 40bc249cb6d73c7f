/*
 * Runs the services tool inside the test process, most often against a local server, and checks
 * exit codes, printed lines and what must stay out of the output. A wrong command line gives 2, a
 * failed request or unusable file 1, and success 0. Tests that need the server go through RunTool,
 * which puts common options in front of the test's own; the usage test calls the tool directly and
 * looks at its error stream.
 */
#include "app/mpservices/ServicesTool.h"
#include "tests/support/ServicesStandIn.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include "engine/device/Application.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Testing::ToolRun;

// The tool on the game's settings against an in-process services stand-in.
ToolRun RunTool(const ServicesStandIn& server, std::vector<std::string> arguments) {
    // The name is fixed, so runs share their saved state. The watch test relies on this when it
    // writes preferences into the same folder for the tool to find.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "mpservices-test-data";
    // The defaults go first: a later option given by the test wins.
    arguments.insert(arguments.begin(), {"--assets", std::string(TRUCKGAME_SOURCE_DIR) + "/assets",
                                         "--data-dir", data.string(), "--url", server.BaseUrl(), "--ca",
                                         TestCertificates::Shared().CaFile(), "--seconds", "10"});
    // The final 1 replaces a value already in the environment, and the variable stays set for the
    // rest of the process.
    setenv("TRUCKGAME_SERVICES_REACHABILITY", "local", 1);
    // The command word now stands behind the default options, so the tool has to accept options
    // before the command.
    return Testing::RunCaptured(ServicesTool::Run, arguments);
}

// Sets the status alone and leaves the fault's other fields at their defaults.
ServicesStandIn::Fault HttpStatus(int status) {
    ServicesStandIn::Fault fault;
    fault.httpStatus = status;
    return fault;
}

// Covers missing, surplus and unknown words, options without a value, and values of the wrong kind
// or range. NaN needs its own line because it parses as a number and makes every ordered
// comparison false, so a plain "less than zero" test would let it through.
TEST(ServicesTool, AWrongCommandLineExitsTwoWithTheUsage) {
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"fly"},
        {"check", "100001"},
        {"find", "1", "pw", "extra"},
        {"create", "Room", "--max", "many"},
        {"create", "Room", "--manager-data", "[1]"},
        {"upload", "file", "--metadata"},
        {"status", "--colour"},
        {"status", "--seconds", "nan"},
        {"status", "--seconds", "-1"},
        {"create", "Room", "--max", "0"},
    };
    for (const auto& line : lines) {
        // Fresh streams for each line, so a usage text printed for one cannot satisfy the check of
        // the next.
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(ServicesTool::Run(line, out, err), 2) << testing::PrintToString(line);
        EXPECT_NE(err.str().find("usage: mpservices"), std::string::npos);
    }
}

TEST(ServicesTool, FailureCallbacksPrintTheirLineAndExitOne) {
    ServicesStandIn server;
    server.SetFault("status", HttpStatus(500));
    server.SetFault("sessionIdRequest", HttpStatus(404));
    server.SetFault("upload", HttpStatus(500));
    const std::string file = (std::filesystem::temp_directory_path() / "mpservices-upload.bin").string();
    // The text is itself twelve bytes long, the 12 in the progress and upload lines below. The
    // temporary stream closes at the end of the statement, so the file is complete before the tool
    // opens it.
    std::ofstream(file, std::ios::binary) << "twelve bytes";

    ToolRun run = RunTool(server, {"status"});
    EXPECT_EQ(run.code, 1);
    // One status command reports two results, and the joined search text demands them in this
    // order with nothing between.
    EXPECT_NE(run.out.find("status false Info \"Server not reachable\" \"\"\n"
                           "status false Update \"Server not reachable\" \"\"\n"),
              std::string::npos)
        << run.out;
    run = RunTool(server, {"id"});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("id false \"\" \"SESSION-ID-REQUEST-FAILED\" \"\"\n"), std::string::npos)
        << run.out;
    run = RunTool(server, {"upload", file});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.out.find("progress 0.000 12\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("upload false - -1 12\n"), std::string::npos) << run.out;
    // The command line is well formed, so a missing file counts as a failure, 1, and not as a
    // usage error, 2.
    run = RunTool(server, {"upload", file + ".missing"});
    EXPECT_EQ(run.code, 1);
    // A folder would be sent as zero bytes and answered as a success.
    const std::string folder = std::filesystem::temp_directory_path().string();
    run = RunTool(server, {"upload", folder});
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("upload " + folder + " is a folder, not a file\n"), std::string::npos) << run.out;
    // The failed upload above does print a progress line, so its absence here tells a refusal
    // before sending from a failure while sending.
    EXPECT_EQ(run.out.find("progress"), std::string::npos) << "nothing was sent";
}

TEST(ServicesTool, RoomPasswordsAreNeverPrinted) {
    ServicesStandIn server;
    const ToolRun created = RunTool(server, {"create", "Quiet Room", "--password", "s3cret-pw"});
    ASSERT_EQ(created.code, 0) << created.out;
    // The room's line carries the server's createDate, read (not the empty date's 01/01/0001).
    const auto date = created.out.find(" created=\"");
    ASSERT_NE(date, std::string::npos) << created.out;
    EXPECT_EQ(created.out.find("01/01/0001", date), std::string::npos) << created.out;
    const ToolRun checked = RunTool(server, {"check", "100001", "s3cret-pw", "--log"});
    EXPECT_EQ(checked.code, 0) << checked.out;
    // Both streams of both runs are searched, since a password could surface in an error or log
    // line as well as in the result.
    for (const ToolRun* run : {&created, &checked}) {
        EXPECT_EQ(run->out.find("s3cret-pw"), std::string::npos) << run->out;
        EXPECT_EQ(run->err.find("s3cret-pw"), std::string::npos) << run->err;
    }
}

TEST(ServicesTool, WatchProbesThenRunsTheLatencyTestAndTheStatus) {
    ServicesStandIn server;
    server.SetLatencyList(nlohmann::json{{server.Domain(), "127.0.0.1"}});
    // The certificate names localhost by DNS name; 127.0.0.1 would fail the probe.
    const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/";
    // Coming after RunTool's defaults, this address and the 3 seconds replace the default address
    // and the 10 seconds.
    ToolRun run = RunTool(server, {"watch", "--url", url, "--seconds", "3"});
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("probe " + url + " true\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("status true Info"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"http\":"), std::string::npos) << run.out;
    EXPECT_FALSE(server.LatencyReports().empty()) << "the watch's latency check reports";
    // The checks above expect both texts to be present; with both found, this compares real
    // positions and fixes the probe before the status.
    EXPECT_LT(run.out.find("probe"), run.out.find("status true"));

    // A session of this version left moments ago is resumable; its reconnection hash stays unprinted.
    Folders::SetPersistentData(std::filesystem::temp_directory_path() / "mpservices-test-data");
    // Has to follow the folder change, so that the values written below land in the folder RunTool
    // hands to the tool.
    PlayerPrefs::Reopen();
    ASSERT_TRUE(PlayerPrefs::SetString("MultiPlayer-LastConnection",
                                       Application::Version() + "~127.0.0.1~4500~secret-hash"));
    // With the last contact now and 60 seconds allowed after leaving, the session can be resumed
    // until now + 60: a clock of 1000 would print 1060.
    const auto now = static_cast<int>(std::time(nullptr));
    ASSERT_TRUE(PlayerPrefs::SetInt("MultiPlayer-LastCommunicationTime", now));
    ASSERT_TRUE(PlayerPrefs::SetInt("MultiPlayer-RemovePlayerAfterLeavingSeconds", 60));
    ASSERT_TRUE(PlayerPrefs::Save());
    run = RunTool(server, {"watch", "--url", url, "--seconds", "1"});
    // Cleared right after the run, so the planted session is gone for the last watch below and for
    // later runs on the same folder.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::Save();
    EXPECT_NE(run.out.find("resumable 127.0.0.1:4500 until " + std::to_string(now + 60) + "\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find("secret-hash"), std::string::npos) << run.out;

    run = RunTool(server, {"watch", "--seconds", "2"});  // 127.0.0.1: no DNS name matches
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_NE(run.out.find("status false Info \"SSL certificate not verified\" \"\"\n"), std::string::npos)
        << run.out;
}

}  // namespace
