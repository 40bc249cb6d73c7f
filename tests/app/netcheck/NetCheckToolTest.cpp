/*
 * Runs the network check tool inside the test process against local HTTP, raw TCP and UDP servers
 * and checks its exit code and both output streams. Results go to the output stream with 0,
 * failures to the error stream with 1, and wrong command lines to the error stream with 2 and the
 * usage. The fixture points the process-wide certificate setting at the test certificates and
 * gives each test a folder for its files; both are undone in the tear-down.
 */
#include "app/netcheck/NetCheckTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/Settings.h"
#include "tests/support/RawTestListener.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestHttpServer.h"
#include "tests/support/UdpEchoServer.h"

namespace {

using Leaf = TestCertificates::Leaf;

struct Outcome {
    int code;
    std::string out;
    std::string err;
};

// Adds no options of its own, so a test's list is exactly the command line the tool sees.
Outcome RunTool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = NetCheckTool::Run(arguments, out, err);
    return {code, out.str(), err.str()};
}

class NetCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure during set-up makes the framework skip the test body, so a test does not
        // run without usable certificates.
        ASSERT_TRUE(TestCertificates::Shared().Ok());
        // Lets the tool accept the local servers' certificates, so the expired one is refused for
        // its date and not for an unknown issuer.
        Settings::SetOverride("net.tls.caFile", TestCertificates::Shared().CaFile());
        // The test's name is part of the path, so tests do not overwrite each other's files.
        folder = std::filesystem::temp_directory_path() /
                 ("netcheck-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        Settings::ClearOverrides();
        std::filesystem::remove_all(folder);
    }
    // Binary mode keeps the bytes as given, and the temporary stream is closed before the path is
    // returned, so the caller can pass it on at once.
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::filesystem::path folder;
};

}  // namespace

TEST_F(NetCheck, GetPrintsStatusHeadersAndBodySizeAndSavesTheBody) {
    TestHttpServer server(Leaf::Localhost);
    TestHttpServer::Route route;
    // Ten characters, which is where the "10 bytes" expected below comes from.
    route.body = "0123456789";
    route.headers = {{"X-Depot", "north"}};
    server.Set("/status", route);
    const std::string out = (folder / "body.bin").string();
    const auto result = RunTool({"get", server.Url("/status"), "--header", "hash: abc", "--out", out});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("HTTP 200\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("X-Depot: north\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("body: 10 bytes\n"), std::string::npos) << result.out;
    std::ifstream saved(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "0123456789");
    // One request in all: printing the size and saving the body must come from the same download.
    ASSERT_EQ(server.RequestCount(), 1u);
}

TEST_F(NetCheck, FailuresPrintTheFailureTextAndExitOne) {
    TestHttpServer server(Leaf::Localhost);
    TestHttpServer expired(Leaf::Expired);
    TestHttpServer::Route big;
    // Five times the 1000 bytes allowed in the second case, so the limit must stop the download.
    big.body = std::string(5000, 'b');
    server.Set("/big", big);
    struct Case {
        std::vector<std::string> arguments;
        const char* text;
    };
    const Case cases[] = {
        {{"get", server.Url("/missing?password=secret")}, "HTTP 404 Not Found"},
        {{"get", server.Url("/big"), "--max-bytes", "1000"}, "larger than 1000 bytes"},
        {{"probe", expired.Url("/")}, "expired"},
        {{"get", "file:///etc/passwd"}, "not allowed"},
    };
    for (const auto& c : cases) {
        // Adds the address under test to a failure message, since the cases share the same checks.
        SCOPED_TRACE(c.arguments[1]);
        const auto result = RunTool(c.arguments);
        EXPECT_EQ(result.code, 1);
        EXPECT_NE(result.err.find(c.text), std::string::npos) << result.err;
        // The first case carries the word in its query, so the error text must not repeat that
        // part of the address.
        EXPECT_EQ(result.err.find("secret"), std::string::npos) << result.err;
    }
}

TEST_F(NetCheck, PostSendsTheBodyFileOrTheFormParts) {
    RawTestListener listener(RawTestListener::Mode::RecordHttp, "{\"status\":true}");
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/upload";
    const std::string body = Write("report.json", "{\"eu.fleet.test\":{\"ping\":3}}");
    // The length is given because the bytes contain a zero: built from the bare literal, the
    // string would end after four bytes instead of six.
    const std::string skin = Write("skin.png", std::string("\x89PNG\0\1", 6));
    ASSERT_EQ(RunTool({"post", url, "--body", body, "--header", "Content-Type: application/json"}).code, 0);
    ASSERT_EQ(RunTool({"post", url, "--form", "ABC123=" + skin}).code, 0);
    // Kept in the order of arrival, so the first entry is the --body post and the second the
    // --form post.
    const auto requests = listener.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("\r\nContent-Type: application/json\r\n"), std::string::npos);
    // The blank line ends the headers, so this match shows the JSON standing unchanged at the very
    // start of the body.
    EXPECT_NE(requests[0].find("\r\n\r\n{\"eu.fleet.test\":{\"ping\":3}}"), std::string::npos);
    // The part takes its name from the text before the equals sign and its file name from the last
    // piece of the path, without the folders.
    EXPECT_NE(requests[1].find("name=\"ABC123\"; filename=\"skin.png\""), std::string::npos) << requests[1];
    EXPECT_NE(requests[1].find(std::string("\x89PNG\0\1", 6)), std::string::npos);
}

// A folder read as a stream gives zero bytes and no error: it is refused before anything is sent.
TEST_F(NetCheck, PostRefusesAFolderAsTheBodyOrAFormPart) {
    RawTestListener listener(RawTestListener::Mode::RecordHttp, "{\"status\":true}");
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/upload";
    // The same folder is tried by both routes; for --form it follows the field name and the equals
    // sign.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"post", url, "--body", folder.string()},
          std::vector<std::string>{"post", url, "--form", "f=" + folder.string()}}) {
        const auto result = RunTool(arguments);
        EXPECT_EQ(result.code, 1) << arguments[2];
        EXPECT_NE(result.err.find(folder.string() + " is a folder, not a file"), std::string::npos)
            << result.err;
    }
    // Checked after both runs, so neither may have sent anything.
    EXPECT_TRUE(listener.Requests().empty());
}

TEST_F(NetCheck, HelpPrintsTheUsageAndExitsZero) {
    const auto result = RunTool({"--help"});
    // Help that was asked for goes to the output stream with 0, while the same usage after a wrong
    // command line goes to the error stream with 2.
    EXPECT_EQ(result.code, 0);
    EXPECT_NE(result.out.find("usage: netcheck"), std::string::npos);
}

TEST_F(NetCheck, ProbePrintsTheCertificatesNamesAndEndOfValidity) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/", TestHttpServer::Route{});
    const auto result = RunTool({"probe", server.Url("/")});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_NE(result.out.find("certificate: "), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("name: localhost\n"), std::string::npos) << result.out;
    // Matches no more than the first two digits of the year, so the check does not depend on the
    // certificate's exact end date.
    EXPECT_NE(result.out.find("not after: 20"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(" UTC\n"), std::string::npos) << result.out;
}

TEST_F(NetCheck, UdpPrintsTheReplyAndPingTheRoundTrip) {
    UdpEchoServer echo;
    const auto udp = RunTool({"udp", "127.0.0.1", std::to_string(echo.Port()), "hello"});
    ASSERT_EQ(udp.code, 0) << udp.err;
    EXPECT_EQ(udp.out, "hello\n");

    UdpEchoServer silent(false, true);
    // The short timeout keeps the wait for a reply that does not come to a tenth of a second.
    const auto unanswered =
        RunTool({"udp", "127.0.0.1", std::to_string(silent.Port()), "hello", "--timeout", "0.1"});
    EXPECT_EQ(unanswered.code, 1);

    const auto ping = RunTool({"ping", "127.0.0.1"});
    // Whether a ping may be sent depends on the machine's ICMP permission, so both outcomes pass,
    // each with its own required text.
    if (ping.code == 0) {
        EXPECT_NE(ping.out.find(" ms\n"), std::string::npos) << ping.out;
    } else {
        EXPECT_NE(ping.err.find("no reply"), std::string::npos) << "without ICMP permission: " << ping.err;
    }
    // An unusable address is found while running the command, so it gives 1 and not the 2 of a
    // usage error.
    EXPECT_EQ(RunTool({"ping", "not-an-address"}).code, 1);
}

// Some lines use an option with the wrong command, such as --body with get; others leave out a
// part, such as the udp message, or give a value outside its range, such as port 99999 or a limit
// of 0 bytes.
TEST_F(NetCheck, RefusesBadCommandLinesWithUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"fetch", "https://example.com"},
        {"get"},
        {"get", "https://a", "--timeout"},
        {"get", "https://a", "--timeout", "soon"},
        {"get", "https://a", "--header", "no-colon"},
        {"get", "https://a", "--body", "file"},
        {"post", "https://a", "--form", "field"},
        {"udp", "127.0.0.1", "7777"},
        {"udp", "127.0.0.1", "99999", "hello"},
        {"get", "https://a", "--timeout", "nan"},
        {"get", "https://a", "--timeout", "-1"},
        {"get", "https://a", "--max-bytes", "0"},
        {"get", "https://a", "--fly"},
    };
    for (const auto& arguments : cases) {
        const auto result = RunTool(arguments);
        // The first case is an empty list, where reading element 0 for the message would be
        // undefined behaviour.
        EXPECT_EQ(result.code, 2) << (arguments.empty() ? "(none)" : arguments[0]);
        EXPECT_NE(result.err.find("usage: netcheck"), std::string::npos);
    }
}
