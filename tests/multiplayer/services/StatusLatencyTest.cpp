#include "tests/multiplayer/services/ServicesTestSupport.h"

#include <string>
#include <tuple>
#include <vector>

using namespace Orvex::MP;

namespace {

using Notice = std::tuple<bool, ServerStatusType, std::string, std::string>;

class StatusLatencyTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // Added after the base SetUp, which creates the client and runs its first frame, so a
        // notice raised during that frame would not be recorded.
        client->onServerStatus.AddListener(
            [this](bool status, ServerStatusType type, std::string text, std::string link) {
                notices.emplace_back(status, type, text, link);
            });
    }
    // Kept in the order raised; tests clear it between steps so that the next comparison sees just
    // the new notices.
    std::vector<Notice> notices;
};

TEST_F(StatusLatencyTest, AStatusReplyRaisesBothNoticesAndTheLastCallRepeatsThem) {
    standIn->SetStatus({{"status", true},
                        {"infoText", "Welcome & drive"},
                        {"infoLink", "https://info"},
                        {"updateText", ""},
                        {"updateLink", ""}});
    client->StatusCheck();
    Drain();
    // One reply gives two notices that share the status flag: Info with the info pair first, then
    // Update with the update pair.
    const std::vector<Notice> expected{{true, ServerStatusType::Info, "Welcome & drive", "https://info"},
                                       {true, ServerStatusType::Update, "", ""}};
    EXPECT_EQ(notices, expected);
    notices.clear();
    // No frame runs between this call and the comparison, so the notices have to come from values
    // the client kept, not from a second request.
    client->ServerLastStatusCall();
    EXPECT_EQ(notices, expected);
    const auto requests = standIn->Requests("/status");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_FALSE(requests[0].query.empty());
    // The query is a list of ordered pairs, and "game" has to be the first of them.
    EXPECT_EQ(requests[0].query[0].first, "game");
    EXPECT_EQ(requests[0].Query("game"), "Truck Game");
}

TEST_F(StatusLatencyTest, AMissingMemberStoresWhatCameBeforeItAndRaisesNothing) {
    // Puts a known text into the client's stored status. Its own notices are dropped, so old and
    // new values can be told apart below.
    client->StatusFailure("Please connect to the internet");
    notices.clear();
    ServicesStandIn::Fault fault;
    fault.drop = {"updateLink"};
    standIn->SetStatus({{"status", true},
                        {"infoText", "new info"},
                        {"infoLink", "l"},
                        {"updateText", "u"},
                        {"updateLink", "x"}});
    standIn->SetFault("status", fault);
    client->StatusCheck();
    Drain();
    EXPECT_TRUE(notices.empty());
    // True comes from the incomplete reply, since StatusFailure had stored a failure: the flag is
    // kept even though no notice was raised.
    EXPECT_TRUE(client->lastServerStatus());
    client->ServerLastStatusCall();
    // The info pair is new, but the update pair is still the one from StatusFailure: updateText
    // "u" did arrive, yet it is not stored without its link.
    const std::vector<Notice> expected{
        {true, ServerStatusType::Info, "new info", "l"},
        {true, ServerStatusType::Update, "Please connect to the internet", ""}};
    EXPECT_EQ(notices, expected);
}

TEST_F(StatusLatencyTest, AFailedOrUnreadableStatus) {
    ServicesStandIn::Fault broken;
    broken.httpStatus = 500;
    broken.times = 1;
    standIn->SetFault("status", broken);
    client->StatusCheck();
    Drain();
    // A failed request raises both notices with the same fixed text, unlike the unreadable reply
    // below, which raises none.
    const std::vector<Notice> failed{{false, ServerStatusType::Info, "Server not reachable", ""},
                                     {false, ServerStatusType::Update, "Server not reachable", ""}};
    EXPECT_EQ(notices, failed);
    notices.clear();
    ServicesStandIn::Fault unreadable;
    unreadable.unreadable = true;
    standIn->SetFault("status", unreadable);
    client->StatusCheck();
    Drain();
    EXPECT_TRUE(notices.empty());
}

TEST_F(StatusLatencyTest, MeasurementsEndingTogetherSendOneFinishedReport) {
    // Both domains are this stand-in; names that are no bare host[:port] are never contacted.
    const std::string other = "localhost:" + std::to_string(standIn->Port());
    // Two of the four entries are usable. The third holds a path and a query, and the fourth has
    // port 99999, above the highest possible 65535; neither may show up in the table or the
    // report.
    standIn->SetLatencyList({{standIn->Domain(), "127.0.0.1"},
                             {other, "127.0.0.1"},
                             {"evil.test/steal?x=", "127.0.0.1"},
                             {"big.test:99999", "127.0.0.1"}});
    client->LatencyCheck();
    Drain();
    // A domain is complete with two values, its ping and its HTTP time, so this waits for four
    // values in total.
    Until([&] {
        return client->serverLatencyTestList().size() == 2 &&
               client->serverLatencyTestList()[1].second.size() == 2 &&
               client->serverLatencyTestList()[0].second.size() == 2;
    });
    EXPECT_TRUE(standIn->LatencyReports().empty()) << "nothing before the 0.2 s pause";
    Advance(0.3);
    const auto reports = standIn->LatencyReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].contains(standIn->Domain()));
    EXPECT_TRUE(reports[0].contains(other));
    EXPECT_EQ(reports[0].size(), 2u);
    const auto posted = standIn->Requests("/latencyTest");
    std::vector<std::string> finishes;
    for (const auto& r : posted)
        if (r.method == "POST") {
            finishes.push_back(r.Query("finish").value_or("?"));
            EXPECT_EQ(r.query[0].first, "finish");
        }
    // Both domains were complete before the pause ended, so a single POST covers them and is
    // already marked as the last.
    EXPECT_EQ(finishes, std::vector<std::string>{"true"});
    EXPECT_NE(reports[0][standIn->Domain()]["http"].get<int>(), -1);
}

TEST_F(StatusLatencyTest, ASlowDomainSplitsTheReportAndRecordsMinusOneAfterThreeSeconds) {
    const std::string slow = "localhost:" + std::to_string(standIn->Port());
    // 3500 ms is longer than the 3 s limit, so the HTTP measurement of this domain cannot succeed.
    standIn->SetLatencyDelay(slow, 3500);
    standIn->SetLatencyList({{standIn->Domain(), "127.0.0.1"}, {slow, "127.0.0.1"}});
    client->LatencyCheck();
    // The fast domain's two and the slow one's ping end first.
    Until([&] {
        int measured = 0;
        for (const auto& [domain, values] : client->serverLatencyTestList()) measured += int(values.size());
        return measured == 3;
    });
    // One 0.3 s frame ends the pause while the slow request is still open, which forces a first
    // report with finish=false.
    Engine::Tick(0.3f);
    Engine::Tick(0.0f);
    Until([&] { return standIn->LatencyReports().size() == 1; });
    // Drain adds no game time, so the 3 s limit runs out in real time here; the Advance after it
    // then passes the pause before the second report.
    Drain();
    Advance(0.3);
    const auto reports = standIn->LatencyReports();
    ASSERT_EQ(reports.size(), 2u);
    // The slow domain may already be listed with its ping, but not yet with an HTTP value.
    EXPECT_FALSE(reports[0].contains(slow) && reports[0][slow].contains("http"));
    EXPECT_EQ(reports[1][slow]["http"].get<int>(), -1) << "the 3 s limit ran out";
    std::vector<std::string> finishes;
    for (const auto& r : standIn->Requests("/latencyTest"))
        if (r.method == "POST") finishes.push_back(r.Query("finish").value_or("?"));
    EXPECT_EQ(finishes, (std::vector<std::string>{"false", "true"}));
}

TEST_F(StatusLatencyTest, AFailedListReportsTheTableFinishedAndAnEmptyOneStartsNothing) {
    ServicesStandIn::Fault broken;
    broken.httpStatus = 500;
    broken.times = 1;
    standIn->SetFault("latencyList", broken);
    std::vector<std::pair<bool, std::string>> calls;
    client->ServerLatencyTest(
        [&](bool finished, const std::string& json) { calls.emplace_back(finished, json); });
    Drain();
    // A list that cannot be fetched still calls back, as finished and with an empty table, so a
    // caller is not left waiting.
    EXPECT_EQ(calls, (std::vector<std::pair<bool, std::string>>{{true, "{}"}}));
    calls.clear();
    client->LatencyCheck();
    Drain();
    // 0.5 s is well beyond the 0.2 s pause, so a report would have been sent by now if one had
    // been started.
    Advance(0.5);
    EXPECT_TRUE(standIn->LatencyReports().empty());
}

}  // namespace
