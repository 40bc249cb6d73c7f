/*
 * Tests how a server's answers find the requests that wait for them. Three requests are registered
 * with recording callbacks before connecting; then a scripted server sends matching, repeated and
 * unasked answers. The callbacks run on the processing thread, so their results are collected
 * under a lock and compared at the end as an ordered list.
 */
#include "multiplayer/transport/SessionCommands.h"
#include "multiplayer/transport/SessionCore.h"
#include "tests/multiplayer/session/SessionTestSupport.h"

#include <mutex>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

class RequestResponsesTest : public SessionTest {
protected:
    // Returns a copy, so the test can compare it after the lock is released while callbacks may
    // still append.
    std::vector<std::string> Answers() {
        std::lock_guard guard(answersLock);
        return answers;
    }
    SessionRequests::Callback Record() {
        return [this](bool ok, std::string name, std::string error) {
            std::lock_guard guard(answersLock);
            // The brackets stay when there is no error text, so a success reads "ok road []".
            answers.push_back((ok ? "ok " : "failed ") + name + " [" + error + "]");
        };
    }
    std::mutex answersLock;
    std::vector<std::string> answers;  // filled on the processing thread
};

TEST_F(RequestResponsesTest, AnswersFromTheServerReachTheirPendingCallbacksOnce) {
    // Handlers() gives a more general pointer; the cast reaches `requests`, and a null result ends
    // the test here.
    const auto commands = std::dynamic_pointer_cast<SessionCommands>(mp->session().core().Handlers());
    ASSERT_TRUE(commands);
    // Each kind numbers its requests by itself: three calls, three times id 1. The answers below
    // therefore all carry objectId 1 and are told apart by their command.
    ASSERT_EQ(commands->requests.Add(SessionRequests::Kind::TeamJoin, "Red", Record()), 1);
    ASSERT_EQ(commands->requests.Add(SessionRequests::Kind::ChannelJoin, "road", Record()), 1);
    ASSERT_EQ(commands->requests.Add(SessionRequests::Kind::ChannelLeave, "radio", Record()), 1);
    const auto send = [](const char* command, int id, Json value, const char* type) {
        return Json{{"do", "send"}, {"command", command}, {"objectId", id}, {"value", value}, {"type", type}};
    };
    SessionStandin::Options options;
    options.key = TestKey;
    options.ivText = mp->gameName + MultiPlayer::Version;
    options.answers.enabled = true;
    // A text as value refuses the request and gives the reason, true grants it, and false refuses
    // without a reason. Only the first answer to a request counts, so "Red" stays failed although
    // true follows.
    options.script = {send("Team-Join-Response", 1, "Team full", "string"),
                      send("Team-Join-Response", 1, true, "bool"),     // answered already: ignored
                      send("Channel-Join-Response", 7, true, "bool"),  // never asked: ignored
                      send("Channel-Join-Response", 1, true, "bool"),
                      // A refusal without a text reports the last text decoded before it.
                      send("Server-Note", 0, "Channel is locked", "string"),
                      send("Channel-Leave-Response", 1, false, "bool")};
    server = std::make_unique<SessionStandin>(std::move(options));
    Connect();
    // At least 3 and not exactly 3, so a surplus answer does not make the wait time out; the pause
    // after it lets late ones arrive, and the exact comparison then reports them.
    ASSERT_TRUE(Pump([&] { return Answers().size() >= 3 && server->ScriptDone(); }));
    PumpFor(0.2);
    EXPECT_EQ(Answers(), (std::vector<std::string>{"failed Red [Team full]", "ok road []",
                                                   "failed radio [Channel is locked]"}));
}

}  // namespace
