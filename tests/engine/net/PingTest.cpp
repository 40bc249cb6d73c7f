#include "engine/net/Ping.h"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/Settings.h"

namespace {

// Polls as the latency routine does, every few frames; the guard only stops a hung test.
bool PollUntilDone(Ping& ping) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ping.IsDone() && std::chrono::steady_clock::now() < guard)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return ping.IsDone();
}

// Collects the log's warnings while alive (kept here so the child process below needs nothing else).
class WarningLog {
public:
    WarningLog() {
        id = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(text);
        });
    }
    ~WarningLog() { Debug::RemoveListener(id); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;
    std::vector<std::string> warnings;

private:
    int id = 0;
};

// Exit codes of the unprivileged child below.
enum ChildOutcome { AnsweredWithoutWarning = 10, MinusOneWithOneWarning = 11, Inconsistent = 12 };

}  // namespace

TEST(Ping, LoopbackAnswersOrReportsMinusOneWithAWarning) {
    for (const char* address : {"127.0.0.1", "::1"}) {
        SCOPED_TRACE(address);
        WarningLog log;
        Ping ping(address);
        ASSERT_TRUE(PollUntilDone(ping));
        if (ping.Time() >= 0) {
            EXPECT_LT(ping.Time(), 1000);
            EXPECT_TRUE(log.warnings.empty());
        } else {
            // Without permission: the warning is said once per process, so an earlier ping may have said it.
            EXPECT_LE(log.warnings.size(), 1u);
        }
    }
}

// Runs a ping with every privilege dropped, in a child process (dropping them cannot be undone): it
// must either answer through an unprivileged datagram socket (when the ping group range allows the
// child's group) or report -1 with exactly one warning, at once.
TEST(Ping, WithoutPermissionItReportsMinusOneWithOneWarning) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::prctl(PR_SET_KEEPCAPS, 0);
        if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(Inconsistent);
        WarningLog log;
        Ping first("127.0.0.1");
        Ping second("127.0.0.1");
        if (first.IsDone() && first.Time() == -1 && second.IsDone() && second.Time() == -1)
            ::_exit(log.warnings.size() == 1 ? MinusOneWithOneWarning : Inconsistent);
        const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!first.IsDone() && std::chrono::steady_clock::now() < guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ::_exit(first.Time() >= 0 && log.warnings.empty() ? AnsweredWithoutWarning : Inconsistent);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const int outcome = WEXITSTATUS(status);
    EXPECT_TRUE(outcome == MinusOneWithOneWarning || outcome == AnsweredWithoutWarning)
        << "child said " << outcome;
}

TEST(Ping, ABadAddressIsDoneAtOnceWithMinusOne) {
    for (const char* address : {"", "not-an-address", "999.1.1.1", "session.example", "::g"}) {
        SCOPED_TRACE(address);
        Ping ping(address);
        EXPECT_TRUE(ping.IsDone());
        EXPECT_EQ(ping.Time(), -1);
    }
}

TEST(Ping, NoAnswerWithinTheTimeLimitIsMinusOne) {
    Settings::SetOverride("net.ping.timeoutSeconds", "0.2");
    // A documentation address (TEST-NET-2): nothing should answer it, and an unroutable network
    // ends the same way.
    Ping ping("198.51.100.1");
    EXPECT_TRUE(PollUntilDone(ping));
    Settings::ClearOverrides();
    if (ping.Time() >= 0) GTEST_SKIP() << "something on this network answers documentation addresses";
    EXPECT_EQ(ping.Time(), -1);
}
