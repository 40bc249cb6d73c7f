#include "tests/multiplayer/session/SessionTestSupport.h"

#include <algorithm>

using namespace SessionTesting;
using Json = nlohmann::json;

namespace {

class ReconnectTest : public SessionTest {};

// A reconnect starts the session afresh: accepted once, then refused when the server's script has
// changed its answer in between.
TEST_F(ReconnectTest, ASecondConnectionGetsTheAnswerTheScriptSetForIt) {
    SessionStandin::Options options;
    options.key = TestKey;
    options.ivText = mp->gameName + MultiPlayer::Version;
    options.answers.enabled = true;
    options.script = {Json{{"do", "answers"},
                           {"refuse", true},
                           {"errorKey", "SESSION-CLOSED"},
                           {"errorText", "The room closed"},
                           {"connection", 1}}};
    server = std::make_unique<SessionStandin>(std::move(options));
    int ready = 0;
    mp->OnSessionConnect += [&](Session, bool) { ++ready; };
    Connect();
    // Both conditions are needed: reconnecting before the script has switched the answers could
    // get the second connection accepted.
    ASSERT_TRUE(Pump([&] { return ready == 1 && server->ScriptDone(); })) << ::testing::PrintToString(seen);
    EXPECT_TRUE(mp->networkInfo.playerReady);

    mp->Disconnect(false);
    EXPECT_FALSE(mp->networkInfo.playerReady);
    EXPECT_FALSE(mp->SyncTimerRunning(0));
    Connect();
    ASSERT_TRUE(Pump([&] {
        // The recorded line is the error key, a space and the error text; counting to exactly one
        // rejects a repeated report.
        return std::count(seen.begin(), seen.end(), "SESSION-CLOSED The room closed") == 1;
    })) << ::testing::PrintToString(seen);
    EXPECT_EQ(ready, 1) << "a refused connection is never ready";
    EXPECT_FALSE(mp->networkInfo.playerReady);
    EXPECT_EQ(server->TcpConnections(), 2);
}

}  // namespace
