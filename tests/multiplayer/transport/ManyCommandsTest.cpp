/*
 * Pushes far more commands through one codec than a single packet can hold and reads the result
 * back with a second codec. In one case a quick-send callback lets packets leave while commands
 * are still being added; in the other there is none, so some commands are refused and others
 * carried over. Ids announced in one packet are used by later ones, so a single receiver has to
 * read the packets in the order they were finished.
 */
#include "tests/multiplayer/transport/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;

namespace {

// 6,000 commands with their own names and objects, far more than one packet holds.
void QueueMany(NetworkPackageWriter& writer, int count) {
    for (int i = 0; i < count; ++i) {
        writer.CommandAdd("Load-Item-" + std::to_string(i), 1000 + i,
                          std::string("cargo-") + std::to_string(i));
    }
}

std::vector<std::string> Names(const std::vector<Delivered>& delivered) {
    std::vector<std::string> names;
    for (const auto& d : delivered) names.push_back(d.command);
    return names;
}

// True when the names are "Load-Item-<n>" with n rising, all above `after`.
bool InOrder(const std::vector<std::string>& names, int after) {
    for (const auto& name : names) {
        // Position 0 makes rfind a starts-with test. The prefix is 10 characters long, which is
        // why substr(10) begins at the number.
        if (name.rfind("Load-Item-", 0) != 0) return false;
        const int n = std::stoi(name.substr(10));
        // Repeats fail but gaps pass: with `after` at 41, the numbers 42, 44 are fine and 42, 42
        // are not. An empty list counts as ordered, so the caller checks for that first.
        if (n <= after) return false;
        after = n;
    }
    return true;
}

TEST(ManyCommands, WithAQuickSendTheyTravelInSeveralPacketsThatAllDecode) {
    CodecFixture sender;
    CodecFixture receiver;
    std::vector<std::vector<std::uint8_t>> packets;
    // Called from inside the adding loop. It must open a new packet after finishing the old one,
    // because the loop goes on adding commands.
    sender.codec->SendThePackageQuickly = [&] {
        packets.push_back(Bytes(sender.codec->CommandFinish(true)));
        sender.codec->CommandBegin();
    };
    LogCapture log;
    sender.codec->CommandBegin();
    QueueMany(*sender.codec, 6000);
    // The commands added since the last quick send are still waiting; without this finish they
    // would be missing from the count of 6,000.
    packets.push_back(Bytes(sender.codec->CommandFinish(true)));
    EXPECT_EQ(log.Errors(), 0) << (log.lines.empty() ? "" : log.lines.back());
    ASSERT_GT(packets.size(), 1u);

    std::vector<std::string> received;
    for (const auto& packet : packets) {
        ASSERT_FALSE(packet.empty());
        ASSERT_LE(packet.size(), 65535u);
        const auto names = Names(ReadRun(*receiver.codec, packet));
        received.insert(received.end(), names.begin(), names.end());
        EXPECT_EQ(receiver.codec->LastReceiveError(), "");
    }
    ASSERT_EQ(received.size(), 6000u);
    for (int i = 0; i < 6000; ++i) ASSERT_EQ(received[i], "Load-Item-" + std::to_string(i));
}

TEST(ManyCommands, WithoutAQuickSendTheExtraCommandsAreRefusedWithOneErrorAndThePacketDecodes) {
    CodecFixture sender;
    CodecFixture receiver;
    LogCapture log;
    sender.codec->CommandBegin();
    QueueMany(*sender.codec, 6000);
    const auto first = Bytes(sender.codec->CommandFinish(true));
    EXPECT_EQ(log.Errors(), 1) << "one error for the refused commands, not one per command";
    ASSERT_FALSE(first.empty());
    ASSERT_LE(first.size(), 65535u);
    const auto delivered = Names(ReadRun(*receiver.codec, first));
    ASSERT_FALSE(delivered.empty());
    EXPECT_LT(delivered.size(), 6000u);
    // The delivered commands must be an unbroken run from 0, so whatever was left out lies behind
    // the last one delivered.
    for (std::size_t i = 0; i < delivered.size(); ++i)
        ASSERT_EQ(delivered[i], "Load-Item-" + std::to_string(i));

    // Commands that did not fit the laid-out packet lead the next one, and every id they use was
    // announced: the next packet decodes whole, in order.
    sender.codec->CommandBegin();
    sender.codec->CommandAdd("After", 1, 5);
    const auto second = Bytes(sender.codec->CommandFinish(true));
    auto next = Names(ReadRun(*receiver.codec, second));
    EXPECT_EQ(receiver.codec->LastReceiveError(), "");
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), "After");
    // "After" lacks the prefix InOrder demands, so it is taken off before the carried commands are
    // checked.
    next.pop_back();
    ASSERT_FALSE(next.empty()) << "the carried commands come first";
    EXPECT_TRUE(InOrder(next, std::stoi(delivered.back().substr(10))))
        << "nothing sent twice or out of order";
}

}  // namespace
