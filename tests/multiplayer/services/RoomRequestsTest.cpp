#include "tests/multiplayer/services/ServicesTestSupport.h"

#include "engine/runtime/MainThread.h"

#include <optional>
#include <string>
#include <vector>

using namespace Orvex::MP;

namespace {

// Holds what a callback delivered. The count makes a second call visible, while the other fields
// keep the latest values. The callbacks capture the record by reference, so it must outlive the
// request it was passed to.
struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string value;  // the session id, or the found session's id
    std::optional<SessionItem> session;
    std::string code, detail;
    // Set by the session callback alone; -1 means that callback has not run.
    double at = -1;  // game time of the callback
};

class RoomRequestsTest : public ServicesTest {
protected:
    ServicesClient::IdCallback IdInto(Outcome& o) {
        return [&o](bool ok, const std::string& id, const std::string& code, const std::string& detail) {
            ++o.calls, o.ok = ok, o.value = id, o.code = code, o.detail = detail;
        };
    }
    ServicesClient::SessionCallback SessionInto(Outcome& o) {
        return [&o](bool ok, const std::optional<SessionItem>& session, const std::string& code,
                    const std::string& detail) {
            ++o.calls, o.ok = ok, o.session = session, o.code = code, o.detail = detail;
            o.at = Time::timeAsDouble();
        };
    }
    ServicesClient::CheckCallback CheckInto(Outcome& o) {
        return [&o](bool ok, const std::string& code, const std::string& detail) {
            ++o.calls, o.ok = ok, o.code = code, o.detail = detail;
        };
    }
    // Creating a room needs the id from the reservation reply, so the first request is drained
    // before the second is sent. The second drain also has to come before the return, because both
    // outcomes are locals that the callbacks write into.
    std::string ReserveAndCreate(const std::string& name, const std::string& password, bool hidden = false) {
        Outcome id, created;
        client->SessionIdRequest(IdInto(id));
        Drain();
        EXPECT_TRUE(id.ok) << id.code;
        // The & and the spaces in the manager data test the encoding of a JSON value inside a
        // request, next to those in the name and the password.
        client->SessionCreate(SessionInto(created), name, "convoy", id.value, password, hidden, 8,
                              nlohmann::json{{"map", "Route 66 & more"}});
        Drain();
        EXPECT_TRUE(created.ok) << created.code;
        return id.value;
    }
};

TEST_F(RoomRequestsTest, ReserveCreateListCheckAndConnect) {
    const std::string id = ReserveAndCreate("Night & Day run", "p@ss w=rd&");
    const auto room = standIn->FindRoom(id);
    ASSERT_TRUE(room.has_value());
    EXPECT_EQ(room->name, "Night & Day run") << "spaces, & and = reach the server intact";
    EXPECT_EQ(room->password, "p@ss w=rd&");
    EXPECT_EQ(room->managerData, (nlohmann::json{{"map", "Route 66 & more"}}));
    // A second, hidden room without a password makes the total differ from the hidden and password
    // counts checked below.
    ReserveAndCreate("Quiet valley", "", true);

    // Stays without a value if the callback never runs, which an empty vector could not tell apart
    // from an empty list.
    std::optional<std::vector<SessionItem>> listed;
    SessionStats stats;
    // The lower case search text has to match "Night & Day run", so the search ignores case.
    client->SessionList("night", [&](const std::vector<SessionItem>& sessions, const SessionStats& s) {
        listed = sessions, stats = s;
    });
    Drain();
    ASSERT_TRUE(listed.has_value());
    ASSERT_EQ(listed->size(), 1u);
    EXPECT_EQ((*listed)[0].sessionId, id);
    EXPECT_TRUE((*listed)[0].password);
    EXPECT_EQ((*listed)[0].host, "127.0.0.1");
    // The stats cover more than the list does: one session is listed, but two are counted. Both
    // rooms were created as convoy, yet the type count expected is 1.
    EXPECT_EQ(stats.sessionCount, 2);
    EXPECT_EQ(stats.sessionHidden, 1);
    EXPECT_EQ(stats.sessionPassword, 1);
    EXPECT_EQ(stats.sessionTypes.at("convoy"), 1);

    Outcome right, wrong, connect;
    // The three requests are pending together and share one drain. Each has its own outcome, so a
    // reply handed to the wrong callback would show up.
    client->SessionPasswordCheck(id, "p@ss w=rd&", CheckInto(right));
    client->SessionPasswordCheck(id, "guess", CheckInto(wrong));
    client->SessionConnectBefore(id, "p@ss w=rd&", CheckInto(connect));
    Drain();
    EXPECT_TRUE(right.ok);
    EXPECT_FALSE(wrong.ok);
    // A wrong password is an answer from the server with its own code, distinct from the codes for
    // a failed or unreadable reply.
    EXPECT_EQ(wrong.code, "SESSION-PASSWORD-NOT-MATCH");
    EXPECT_TRUE(connect.ok) << connect.code;

    // The short block on the id request, the full one elsewhere; passwords never in the log.
    const auto idRequests = standIn->Requests("/sessionIdRequest");
    ASSERT_FALSE(idRequests.empty());
    // In the id request the key "version" carries the game version that the fixture set to 1.4,
    // and there is no separate gameVersion key.
    EXPECT_EQ(idRequests[0].Query("version"), "1.4");
    EXPECT_FALSE(idRequests[0].Query("gameVersion").has_value());
    EXPECT_EQ(idRequests[0].Query("playerId"), "player one");
}

// Walks a table of broken, refused and valid replies. Every row sends one request to the named
// endpoint and expects exactly one callback with the listed result, code and detail.
TEST_F(RoomRequestsTest, EveryFailureReachesItsCallbackOnceWithItsCode) {
    using Fault = ServicesStandIn::Fault;
    const auto body = [](std::string text) {
        Fault f;
        f.body = std::move(text);
        return f;
    };
    const auto status = [](int code) {
        Fault f;
        f.httpStatus = code;
        return f;
    };
    Fault noStatus;
    noStatus.drop = {"status"};
    Fault unreadable;
    unreadable.unreadable = true;
    // A well-formed refusal: the server's own code and detail must reach the callback unchanged,
    // not a code made up by the client.
    Fault refused;
    refused.statusFalse = true;
    refused.errorCode = "ROOMS-FULL";
    refused.errorDetail = "try later";
    struct Case {
        const char* endpoint;
        Fault fault;
        bool ok;
        const char* code;
        const char* detail;
    };
    // An HTTP error gives a FAILED code, a reply without status a JSON-STATUS code, and one that
    // cannot be read or lacks a needed field a JSON-PARSE code. A refusal without errorDetail
    // counts as unreadable too, as does very deep nesting. The password check compares plain text
    // exactly: "ok" passes, "fail" is a mismatch, and "OK" or "ok" with a line break is an error.
    const std::vector<Case> cases = {
        {"sessionIdRequest", status(500), false, "SESSION-ID-REQUEST-FAILED", ""},
        {"sessionIdRequest", noStatus, false, "SESSION-ID-REQUEST-JSON-STATUS", ""},
        {"sessionIdRequest", unreadable, false, "SESSION-ID-REQUEST-JSON-PARSE", ""},
        {"sessionIdRequest", refused, false, "ROOMS-FULL", "try later"},
        {"sessionIdRequest", body("{\"status\":false,\"errorCode\":\"X\"}"), false,
         "SESSION-ID-REQUEST-JSON-PARSE", ""},
        {"sessionIdRequest", body("{\"status\":true,\"sessionId\":12345}"), true, "", ""},
        {"sessionIdRequest",
         body("[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"), false,
         "SESSION-ID-REQUEST-JSON-PARSE", ""},
        {"newSession", status(404), false, "SESSION-CREATE-FAILED", ""},
        {"newSession", noStatus, false, "SESSION-CREATE-JSON-STATUS", ""},
        {"newSession", body("{\"status\":true}"), false, "SESSION-CREATE-JSON-PARSE", ""},
        {"newSession", refused, false, "ROOMS-FULL", "try later"},
        {"sessionPasswordCheck", body("OK"), false, "SESSION-PASSWORD-CHECK-ERROR", ""},
        {"sessionPasswordCheck", body("ok\n"), false, "SESSION-PASSWORD-CHECK-ERROR", ""},
        {"sessionPasswordCheck", body("fail"), false, "SESSION-PASSWORD-NOT-MATCH", ""},
        {"sessionPasswordCheck", body("ok"), true, "", ""},
        {"sessionPasswordCheck", status(500), false, "SESSION-PASSWORD-CHECK-FAILED", ""},
        {"sessionConnect", status(500), false, "SESSION-CONNECT-FAILED", ""},
        {"sessionConnect", noStatus, false, "SESSION-CONNECT-JSON-STATUS", ""},
        {"sessionConnect", unreadable, false, "SESSION-CONNECT-JSON-PARSE", ""},
        {"sessionConnect", refused, false, "ROOMS-FULL", "try later"},
    };
    for (const Case& c : cases) {
        Fault fault = c.fault;
        // The fault is limited to one reply so that it does not carry over into the next row.
        fault.times = 1;
        Outcome o;
        const std::string endpoint = c.endpoint;
        if (endpoint == "newSession") {
            // A create call needs a reserved id. The reservation is finished before the fault is
            // set, so its reply cannot be mixed up with the one under test.
            Outcome id;
            client->SessionIdRequest(IdInto(id));
            Drain();
            standIn->SetFault(endpoint, fault);
            client->SessionCreate(SessionInto(o), "n", "t", id.value, "", false, 4, nlohmann::json::object());
        } else {
            standIn->SetFault(endpoint, fault);
            if (endpoint == "sessionIdRequest") client->SessionIdRequest(IdInto(o));
            if (endpoint == "sessionPasswordCheck") client->SessionPasswordCheck("1", "pw", CheckInto(o));
            if (endpoint == "sessionConnect") client->SessionConnectBefore("1", "pw", CheckInto(o));
        }
        Drain();
        const std::string label = endpoint + " -> " + c.code;
        // Zero calls would leave a caller waiting, and two would run its follow-up twice, so the
        // count is checked apart from the result.
        EXPECT_EQ(o.calls, 1) << label;
        EXPECT_EQ(o.ok, c.ok) << label;
        // The rows that succeed expect an empty code.
        EXPECT_EQ(o.code, c.code) << label;
        EXPECT_EQ(o.detail, c.detail) << label;
        if (endpoint == "sessionIdRequest" && c.ok) {
            EXPECT_EQ(o.value, "12345") << "a numeric id reads as its text";
        }
        // All newSession rows fail, so no session may be handed over, not even for the reply that
        // has a true status but lacks the session.
        if (endpoint == "newSession") {
            EXPECT_EQ(o.session.has_value(), c.ok) << label;
        }
    }
}

TEST_F(RoomRequestsTest, DestroyingTheClientDropsEveryPendingCallback) {
    // Both replies are delivered in the same frame; whichever callback runs first destroys the client
    // at once, so the other must find nothing to call.
    int calls = 0;
    // Counts the call, then destroys the client from inside its own callback. Both requests share
    // this lambda, so a second delivery would raise the count to 2.
    const auto destroyOnFirst = [&](bool, const std::string&, const std::string&, const std::string&) {
        ++calls;
        Object::DestroyImmediate(client);
    };
    client->SessionIdRequest(destroyOnFirst);
    client->SessionIdRequest(destroyOnFirst);
    // Waits in real time without ticking. A tick here could deliver the first reply before the
    // second is queued, and the two would no longer fall in the same frame. The 30 seconds bound
    // the wait if a reply never arrives.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (MainThread::PendingCount() < 2 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(MainThread::PendingCount(), 2u) << "both replies wait for the next frame";
    // The first frame has both replies queued; the further ones would reveal a callback that was
    // merely postponed.
    for (int i = 0; i < 3; ++i) Engine::Tick(0.0f);
    EXPECT_EQ(calls, 1) << "a destroyed client called back";
}

// Absent manager data is an error, unlike the empty JSON object other tests pass. The callback
// runs inside the call itself, which is why no drain comes before the checks, and no request
// reaches the server.
TEST_F(RoomRequestsTest, CreateWithoutManagerDataFailsAtOnce) {
    Outcome o;
    client->SessionCreate(SessionInto(o), "n", "t", "1", "", false, 4, std::nullopt);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.code, "SESSION-CREATE-GENERIC-ERROR");
    EXPECT_TRUE(standIn->Requests().empty());
}

TEST_F(RoomRequestsTest, ListReplyThatIsUnreadableCallsNothingAndAnEmptyListStillReportsStats) {
    // Pairs a reply with the list size the callback should see; no value means the callback must
    // not run. The first row is a valid empty list and gives 0. The second lacks status and most
    // of the stats. In the third, port 99999 is above the largest port, 65535, and that one bad
    // entry rejects the whole reply.
    std::vector<std::pair<std::string, std::optional<std::size_t>>> cases = {
        {"{\"status\":true,\"stats\":{\"total\":0,\"password\":0,\"hidden\":0,\"available\":0,\"types\":{}},"
         "\"sessions\":[]}",
         0u},
        {"{\"stats\":{\"total\":1},\"sessions\":[]}", std::nullopt},
        {"{\"status\":true,\"stats\":{\"total\":0,\"password\":0,\"hidden\":0,\"available\":0,\"types\":{}},"
         "\"sessions\":[{\"sessionId\":\"1\",\"port\":99999}]}",
         std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& [reply, expected] : cases) {
        ServicesStandIn::Fault fault;
        fault.body = reply;
        fault.times = 1;
        standIn->SetFault("sessionList", fault);
        std::optional<std::size_t> got;
        client->SessionList("", [&](const std::vector<SessionItem>& sessions, const SessionStats&) {
            got = sessions.size();
        });
        Drain();
        EXPECT_EQ(got, expected) << reply;
    }
}

// With tries 1 s apart starting at the call, the third goes out at 2 s. Advancing 40 s goes well
// past the point where a failing search would give up, so three recorded requests prove that
// polling ended with the answer.
TEST_F(RoomRequestsTest, FindAnswersOnceAtTheThirdPollAndStopsPolling) {
    const std::string id = ReserveAndCreate("Convoy", "pw");
    standIn->SetFindAnswersAtPoll(3);
    Outcome found;
    const double start = Time::timeAsDouble();
    client->SessionFind(id, "pw", SessionInto(found));
    Advance(40.0);
    EXPECT_EQ(found.calls, 1);
    EXPECT_TRUE(found.ok);
    ASSERT_TRUE(found.session.has_value());
    EXPECT_EQ(found.session->sessionId, id);
    // The tolerance leaves room for the 0.1 s steps in which game time advances.
    EXPECT_NEAR(found.at - start, 2.0, 0.15) << "the reply to the try sent 2 s after the call";
    EXPECT_EQ(standIn->Requests("/sessionFind").size(), 3u);
}

TEST_F(RoomRequestsTest, FindThatNeverSucceedsFailsAfterThirtyTriesAt35Seconds) {
    Outcome found;
    const double start = Time::timeAsDouble();
    client->SessionFind("no such room", "", SessionInto(found));
    Advance(28.5);
    EXPECT_EQ(standIn->Requests("/sessionFind").size(), 29u);
    Advance(1.0);
    EXPECT_EQ(standIn->Requests("/sessionFind").size(), 30u) << "the last try goes 29 s after the call";
    // Brings the clock to about 39.5 s, past the failure, to show that no try follows the
    // thirtieth.
    Advance(10.0);
    EXPECT_EQ(standIn->Requests("/sessionFind").size(), 30u);
    EXPECT_EQ(found.calls, 1);
    EXPECT_FALSE(found.ok);
    EXPECT_EQ(found.code, "SESSION-FIND-FAILED");
    EXPECT_NEAR(found.at - start, 35.0, 0.15);
}

TEST_F(RoomRequestsTest, ResumableSessionTable) {
    struct Case {
        const char* version;
        int secondsBack;
        int keep;
        bool offered;
    };
    // The limit is inclusive: 10 seconds back with 10 to keep is still offered, 11 is not. The
    // last row has plenty of time left but a version other than the game's 1.4, which rules it out
    // by itself.
    const Case cases[] = {{"1.4", 10, 10, true}, {"1.4", 11, 10, false}, {"1.3", 1, 100, false}};
    for (const Case& c : cases) {
        // The saved connection is one string of four parts joined by ~: version, address, port and
        // reconnect hash.
        PlayerPrefs::SetString("MultiPlayer-LastConnection",
                               std::string(c.version) + "~10.1.2.3~4100~secret-hash");
        PlayerPrefs::SetInt("MultiPlayer-RemovePlayerAfterLeavingSeconds", c.keep);
        // The time goes last, just before the check, so the wall clock does not move in between.
        const auto now = static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
        PlayerPrefs::SetInt("MultiPlayer-LastCommunicationTime", now - c.secondsBack);
        std::optional<Session> offered;
        // Both listeners capture locals of this loop pass by reference, so they are removed again
        // before the pass ends. The check reports during the call, so no frame is needed in
        // between.
        const auto id = client->OnResumableSessionFound.AddListener([&](Session s) { offered = s; });
        std::vector<std::string> warnings;
        const int logId = Debug::AddListener([&](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Warning) warnings.push_back(text);
        });
        client->ResumableSessionCheck();
        Debug::RemoveListener(logId);
        client->OnResumableSessionFound.RemoveListener(id);
        EXPECT_EQ(offered.has_value(), c.offered) << c.version << " " << c.secondsBack;
        if (offered) {
            EXPECT_EQ(offered->serverAddr, "10.1.2.3");
            EXPECT_EQ(offered->serverPort, 4100);
            EXPECT_EQ(offered->reConnectHash, "secret-hash");
            // The end time is the last communication plus the time to keep. In the offered row
            // that is now - 10 + 10, which equals now.
            EXPECT_EQ(offered->reConnectDeathTime, now - c.secondsBack + c.keep);
        }
        // One warning is expected whether or not the session is offered, and it must show *** and
        // not the hash.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].find("secret-hash"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("***"), std::string::npos);
    }
}

}  // namespace
