/*
 * Feeds packets built by NetworkPackage, or written by hand, to PacketDump and checks the text it
 * prints and its counts of commands and errors. A command prints as tab-separated id, name, object
 * id, type and value, a problem starts with an exclamation mark, and the constructor's flag adds
 * announcements and snapshot notes. Commands carry ids whose names come from announcements or a
 * snapshot, so a dump must receive those before the commands that use them. The last tests cover
 * the helpers that read capture files, parse hex text and format values.
 */
#include "app/mpdump/PacketDump.h"

#include "app/mpdump/CaptureFile.h"
#include "app/mpdump/HexRuns.h"
#include "app/mpdump/ValueText.h"
#include "multiplayer/transport/NetworkPackage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Orvex::MP {
namespace {

// Copies the viewed bytes into a vector that owns them, so a packet stays valid and can be edited
// whatever the writer does next.
std::vector<std::uint8_t> Copy(std::span<const std::uint8_t> s) {
    return {s.begin(), s.end()};
}

TEST(PacketDump, PrintsEachCommandWithIdNameObjectTypeAndValue) {
    NetworkPackage writer;
    writer.CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    writer.CommandAdd("Chat", 0, "hi \"you\"");
    const auto packet = Copy(writer.CommandFinish(false));
    std::ostringstream out;
    PacketDump dump(out, false);
    dump.Feed(packet);
    // The names get ids 16 and 17 in the order they were added. The packet also carries the
    // announcements of those ids, but with the flag false they are not printed, and Commands()
    // does not count them.
    EXPECT_EQ(out.str(),
              "16\tGameObject-PositionXZ\t5\tVector2\t(1.5, -2.25)\n"
              "17\tChat\t0\tstring\t\"hi \\\"you\\\"\"\n");
    EXPECT_EQ(dump.Commands(), 2);
    EXPECT_EQ(dump.Errors(), 0);
}

TEST(PacketDump, UsesASnapshotThatPrecedesTheCommands) {
    NetworkPackage writer;
    writer.CommandAdd("Speed", 3, 12.5f);
    // Finishing this packet leaves Speed announced in the writer. Its bytes are dropped on
    // purpose, so the value 12.5 must not appear in the dump and only the snapshot can supply the
    // name.
    writer.CommandFinish(true);
    const auto snapshot = writer.CommandReStructure();
    writer.CommandAdd("Speed", 3, 20.25f);  // no announcements: the snapshot carries the ids
    const auto packet = Copy(writer.CommandFinish(true));

    std::ostringstream withSnapshot;
    PacketDump dump(withSnapshot, true);
    // Snapshot and packet arrive in a single Feed, so the dump has to find the boundary between
    // them itself.
    std::vector<std::uint8_t> stream(snapshot);
    stream.insert(stream.end(), packet.begin(), packet.end());
    dump.Feed(stream);
    EXPECT_EQ(withSnapshot.str(), "= snapshot applied\n16\tSpeed\t3\tfloat\t20.25\n");

    std::ostringstream without;
    PacketDump blind(without, false);
    // Without the snapshot nothing says what the packet's ids mean, so the dump reports errors and
    // counts no command.
    blind.Feed(packet);
    EXPECT_EQ(blind.Commands(), 0);
    EXPECT_GT(blind.Errors(), 0);
}

TEST(PacketDump, ShowsAnnouncementsAndMalformedPackets) {
    NetworkPackage writer;
    writer.CommandAdd("A", 9, 1);
    const auto packet = Copy(writer.CommandFinish(false));
    std::ostringstream out;
    PacketDump dump(out, true);
    dump.Feed(packet);
    // The first three bytes are the length, low byte first, counting themselves: 06 00 00 is 6,
    // the full size. The packet is therefore complete and is refused for its content, the type id
    // 09.
    const std::vector<std::uint8_t> bad = {0x06, 0x00, 0x00, 0x0A, 0x09, 0x80};  // unknown data type id
    dump.Feed(bad);
    const std::string text = out.str();
    EXPECT_NE(text.find("3\tCommandId-Set\twire 16\tstring\t\"A\"\n"), std::string::npos);
    // Object 9 travels under the smaller wire id 1. The announcement shows both numbers, while the
    // command line below shows the real object id again.
    EXPECT_NE(text.find("6\tObjectId-Set\twire 1\tint\t9\n"), std::string::npos);
    EXPECT_NE(text.find("16\tA\t9\tint\t1\n"), std::string::npos);
    EXPECT_NE(text.find("! data type id 9 is not known\n"), std::string::npos);
    EXPECT_EQ(dump.Errors(), 1);
}

TEST(PacketDump, ACaptureThatEndsInsideAPacketReportsItsUnreadTail) {
    NetworkPackage writer;
    writer.CommandAdd("Speed", 3, 12.5f);
    const auto packet = Copy(writer.CommandFinish(false));
    struct Case {
        std::vector<std::uint8_t> capture;
        std::size_t unread;
        const char* why;
    };
    const std::vector<std::uint8_t> oversized = {0xFF, 0xFF, 0x00, 0x01, 0x02};
    // None of these holds a complete packet, so the whole capture counts as unread. The first
    // lacks one byte of what its length promises, the second has two of the three length bytes,
    // and the third promises 65535 bytes (FF FF 00) but has 5.
    const Case cases[] = {
        {std::vector<std::uint8_t>(packet.begin(), packet.end() - 1), packet.size() - 1,
         "cut in the last byte"},
        {std::vector<std::uint8_t>(packet.begin(), packet.begin() + 2), 2, "cut inside the length field"},
        {oversized, oversized.size(), "a length field larger than the capture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        std::ostringstream out;
        PacketDump dump(out, false);
        dump.Feed(c.capture);
        dump.Finish();
        EXPECT_EQ(out.str(),
                  "! capture ends inside a packet: " + std::to_string(c.unread) + " unread bytes\n");
        EXPECT_EQ(dump.Errors(), 1);
    }
    // The uncut packet goes through the same two calls without an error, so the message above
    // comes from the missing bytes and not from calling Finish.
    std::ostringstream whole;
    PacketDump complete(whole, false);
    complete.Feed(packet);
    complete.Finish();
    EXPECT_EQ(complete.Errors(), 0);
}

TEST(PacketDump, AllMarksAnnouncementsTheReaderRejected) {
    NetworkPackage writer;
    writer.FloatPrecisionSet(7);
    const auto applied = Copy(writer.CommandFinish(false));
    // The precision's value is the last byte: "Float-Precision" (14), its type, then 10 07.
    ASSERT_GE(applied.size(), 4u);
    // The edits below go by position, so the layout is checked first: the id is fourth from the
    // end and the value is last. If the encoding changes, the test stops here instead of altering
    // the wrong bytes.
    ASSERT_EQ(applied[applied.size() - 4], 14);
    ASSERT_EQ(applied.back(), 7);
    auto precision9 = applied;
    // at(): optimised builds cannot see the size checked above and warn about the plain forms.
    precision9.at(precision9.size() - 1) = 9;
    auto width5 = applied;
    // Changing the id turns the same packet into another announcement. Its size stays the same, so
    // the length field still fits and only the value 5 can be refused.
    width5.at(width5.size() - 4) = 2;  // "CommandId-Set-Length"
    width5.at(width5.size() - 1) = 5;

    std::ostringstream out;
    PacketDump dump(out, true);
    dump.Feed(applied);
    dump.Feed(precision9);
    dump.Feed(width5);
    const std::string text = out.str();
    // The line break right after the 7 matters: it shows that an accepted announcement carries no
    // rejected mark.
    EXPECT_NE(text.find("14\tFloat-Precision\twire 0\tint\t7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("14\tFloat-Precision\twire 0\tint\t9\trejected\n"), std::string::npos) << text;
    EXPECT_NE(text.find("2\tCommandId-Set-Length\twire 0\tint\t5\trejected\n"), std::string::npos) << text;
}

TEST(CaptureFile, AFolderOrAMissingFileIsAClearError) {
    // On Linux an input stream can open a folder and fail only when it reads, so a folder needs a
    // check and a message of its own.
    const auto folder = ReadCaptureFile(TRUCKGAME_SOURCE_DIR);
    ASSERT_FALSE(folder.Ok());
    EXPECT_NE(folder.Error().find("is a folder"), std::string::npos) << folder.Error();
    const auto missing = ReadCaptureFile(std::string(TRUCKGAME_SOURCE_DIR) + "/no-such-capture.bin");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("cannot open"), std::string::npos);
    const auto readme = ReadCaptureFile(std::string(TRUCKGAME_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.Ok());
    EXPECT_FALSE(readme.Value().empty());
}

TEST(HexRuns, OneRunPerLineInAnyCommonSpelling) {
    std::string error;
    const auto runs =
        ParseHexRuns("# capture\n06 00 00 01 2A 0D\n0x03,0x00,0x00\n\n3F00 00  # tail\n", error);
    ASSERT_TRUE(runs) << error;
    // Five lines give three runs, because the comment line and the blank line add none. Spaces,
    // commas and 0x prefixes are accepted, 3F00 is split into two bytes, and the trailing comment
    // is dropped.
    ASSERT_EQ(runs->size(), 3u);
    EXPECT_EQ((*runs)[0], (std::vector<std::uint8_t>{6, 0, 0, 1, 0x2A, 0x0D}));
    EXPECT_EQ((*runs)[1], (std::vector<std::uint8_t>{3, 0, 0}));
    EXPECT_EQ((*runs)[2], (std::vector<std::uint8_t>{0x3F, 0, 0}));
    // A single digit at the end is half a byte, which is an error and not read as 00.
    EXPECT_FALSE(ParseHexRuns("06 0", error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
    EXPECT_FALSE(ParseHexRuns("ok\nzz", error));
}

TEST(ValueText, Forms) {
    EXPECT_EQ(ValueText(NetValue(std::vector<Vector3Int>{{1, 2, 3}})), "[(1, 2, 3)]");
    EXPECT_EQ(ValueText(NetValue(std::vector<bool>{true, false})), "[true, false]");
    EXPECT_EQ(ValueText(NetValue(Color(1, 0.5f, 0, 1))), "RGBA(1, 0.5, 0, 1)");
    EXPECT_EQ(ValueText(NetValue(JObject{nlohmann::json{{"a", 1}}})), "{\"a\":1}");
    EXPECT_EQ(ValueText(NetValue()), "-");
    EXPECT_EQ(ValueText(NetValue(std::vector<std::uint8_t>{1, 255})), "[1, 255]");
}

}  // namespace
}  // namespace Orvex::MP
