/*
 * Checks how team and channel requests get their ids, find their answers and fail at a disconnect,
 * with no server involved. A request puts an entry into the component's TCP queue and, if it has a
 * callback, stays pending under an id. Queued reads those entries, and Answer hands a response
 * straight to the session's command handler, which finds the pending request by kind and id and
 * calls its callback. Record turns a callback into one line of text, so the order, outcome and
 * error are compared together.
 */
#include "multiplayer/services/TeamChannelRequests.h"

#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/SessionCommands.h"
#include "multiplayer/transport/SessionCore.h"
#include "tests/support/EngineTestSupport.h"

#include <string>
#include <vector>

using namespace Orvex::MP;

namespace {

// Requests go into the component's TCP queue; answers are handed to its session commands as the
// dispatcher hands them, with the last text the codec decoded, which a refusal reports.
class TeamChannelRequestsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
        Frame();
        // Answer calls SessionCommand directly and needs the concrete type; setup stops here if
        // the session holds a different handler.
        commands = std::dynamic_pointer_cast<SessionCommands>(mp->session().core().Handlers());
        ASSERT_TRUE(commands);
    }
    // TakeAll empties the queue, so a call shows just what was queued since the previous one.
    // Integer values are written as text: a Channel-Leave-All with id 1 and value 0 reads
    // "Channel-Leave-All 1 0".
    std::vector<std::string> Queued() {
        std::vector<std::string> lines;
        for (const auto& entry : mp->session().core().tcpQueue.TakeAll()) {
            std::string value = std::holds_alternative<std::string>(entry.value)
                                    ? std::get<std::string>(entry.value)
                                    : std::to_string(std::get<std::int32_t>(entry.value));
            lines.push_back(entry.command + " " + std::to_string(entry.objectId) + " " + value);
        }
        return lines;
    }
    void Answer(const std::string& name, std::int32_t id, NetValue value) {
        // Imitates decoding: a text answer replaces the codec's last text, while a bool or number
        // leaves the earlier one in place for a refusal to report.
        if (const auto* text = std::get_if<std::string>(&value)) codec.ReceiveVariable_string = *text;
        const std::string transport = "tcp";
        const ServerCommand command{transport, codec, mp->session().core().Generation(), name, id, value};
        commands->SessionCommand(mp->session().core(), command);
    }
    // Produces lines such as "b failed Blue [Team full]". The label is kept as a pointer, so it
    // has to outlive the callback, as a string literal does.
    SessionRequests::Callback Record(const char* label) {
        return [this, label](bool ok, std::string name, std::string error) {
            answers.push_back(std::string(label) + (ok ? " ok " : " failed ") + name + " [" + error + "]");
        };
    }

    Ref<MultiPlayer> mp;
    std::shared_ptr<SessionCommands> commands;
    // Declared before codec, which is constructed from it; members are initialised in declaration
    // order.
    NetworkPackageSettings settings;
    NetworkPackageReader codec{settings};
    std::vector<std::string> answers;
};

TEST_F(TeamChannelRequestsTest, RequestIdsCountFromOneWhilePendingAndStartAgainOnceAnswered) {
    TeamChannelRequests::TeamJoin(*mp, "Red", Record("a"));
    TeamChannelRequests::TeamJoin(*mp, "Blue", Record("b"));
    TeamChannelRequests::ChannelJoin(*mp, "road", Record("c"));
    TeamChannelRequests::TeamJoin(*mp, "Green", nullptr);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Team-Join 1 Red", "Team-Join 2 Blue",
                                                  "Channel-Join 1 road", "Team-Join 0 Green"}))
        << "each kind counts on its own; no callback, no id";

    // Id 2 is answered before id 1 to show that the id, not the order of sending, selects the
    // callback. A text value means refusal and becomes the error.
    Answer("Team-Join-Response", 2, std::string("Team full"));
    Answer("Team-Join-Response", 1, true);
    Answer("Team-Join-Response", 1, true);  // answered already
    Answer("Team-Join-Response", 0, true);  // the request without callback
    Answer("Channel-Join-Response", 1, true);
    // Five answers give three lines: the repeated id 1 and id 0 match no pending request and call
    // nothing.
    EXPECT_EQ(answers,
              (std::vector<std::string>{"b failed Blue [Team full]", "a ok Red []", "c ok road []"}));

    TeamChannelRequests::TeamJoin(*mp, "Red", Record("d"));
    EXPECT_EQ(Queued(), std::vector<std::string>{"Team-Join 1 Red"})
        << "nothing pending: ids start at 1 again";
}

TEST_F(TeamChannelRequestsTest, AFailureWithoutTextReportsTheLastTextDecodedOnTheCodec) {
    std::vector<std::string> leaveAll;
    TeamChannelRequests::ChannelLeave(*mp, "radio", Record("leave"));
    // This callback receives no name, because the request concerns no single channel, so Record
    // does not fit and a separate list is used.
    TeamChannelRequests::ChannelLeaveAll(*mp, [&](bool ok, std::string error) {
        leaveAll.push_back((ok ? "ok [" : "failed [") + error + "]");
    });
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Channel-Leave 1 radio", "Channel-Leave-All 1 0"}));

    codec.ReceiveVariable_string = "Not in channel";  // a text of an earlier command
    Answer("Channel-Leave-Response", 1, false);
    Answer("Channel-Leave-All-Response", 1, std::int32_t(1));  // not the bool true: a failure
    // Neither answer carried a text, so both failures report the one still held by the codec.
    EXPECT_EQ(answers, std::vector<std::string>{"leave failed radio [Not in channel]"});
    EXPECT_EQ(leaveAll, std::vector<std::string>{"failed [Not in channel]"});
    Answer("Channel-Join-Response", 1, true);  // never asked
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(TeamChannelRequestsTest, TheEndOfTheConnectionFailsWhatIsStillPending) {
    std::vector<std::string> leaveAll;
    TeamChannelRequests::TeamJoin(*mp, "Red", Record("a"));
    TeamChannelRequests::ChannelLeaveAll(*mp, [&](bool ok, std::string error) {
        leaveAll.push_back((ok ? "ok [" : "failed [") + error + "]");
    });
    TeamChannelRequests::ChannelJoin(*mp, "road", Record("b"));
    Answer("Channel-Join-Response", 1, true);
    // Fails the open requests before it returns, as no frame runs before the checks. The "road"
    // join was answered already and is not reported a second time.
    mp->Disconnect(false);
    EXPECT_EQ(answers, (std::vector<std::string>{"b ok road []", "a failed Red [Disconnected]"}));
    EXPECT_EQ(leaveAll, std::vector<std::string>{"failed [Disconnected]"});
    Answer("Team-Join-Response", 1, true);  // too late: nothing is waiting any more
    EXPECT_EQ(answers.size(), 2u);
    (void)Queued();
    // The disconnect emptied the pending requests, so numbering begins at 1 again just as it does
    // after an answer.
    TeamChannelRequests::TeamJoin(*mp, "Blue", Record("c"));
    EXPECT_EQ(Queued(), std::vector<std::string>{"Team-Join 1 Blue"});
}

}  // namespace
