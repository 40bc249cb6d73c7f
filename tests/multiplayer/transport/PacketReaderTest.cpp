#include "multiplayer/transport/NetworkPackage.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace Orvex::MP {
namespace {

using namespace Testing;

// A raw packet: length, delay byte, body (no padding; the reader does not need it).
std::vector<std::uint8_t> Packet(const std::vector<std::uint8_t>& body, std::uint8_t delay = 0) {
    const std::size_t length = body.size() + 3;
    // Sized once and filled in place: growing a three-byte vector by insert makes g++ 12 at -O2 and
    // above report a false out-of-bounds copy.
    std::vector<std::uint8_t> out(length);
    out[0] = static_cast<std::uint8_t>(length & 0xFF);
    out[1] = static_cast<std::uint8_t>(length >> 8);
    out[2] = delay;
    std::copy(body.begin(), body.end(), out.begin() + 3);
    return out;
}

// Built-in commands the reader delivers: "Pause" (10, "bool") and "New-Connection" (9, any type).
const std::string PauseTrue = "0A 03 80";
const std::string PauseFalse = "0A 03 00";

TEST(PacketReader, ThreePacketsOfOneRunInOrder) {
    CodecFixture w;
    std::vector<std::uint8_t> run;
    for (int i = 1; i <= 3; ++i) {
        w.codec->CommandBegin();
        w.codec->CommandAdd("Step", i, i * 10);
        w.codec->CommandAdd("Name", 0, "n" + std::to_string(i));
        const auto p = Bytes(w.codec->CommandFinish(false));
        run.insert(run.end(), p.begin(), p.end());
    }
    CodecFixture r;
    const auto got = ReadRun(*r.codec, run);
    ASSERT_EQ(got.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got[2 * i].command, "Step");
        EXPECT_EQ(got[2 * i].objectId, i + 1);
        EXPECT_EQ(std::get<std::int32_t>(got[2 * i].data), (i + 1) * 10);
        EXPECT_EQ(got[2 * i].type, "int");
        EXPECT_EQ(std::get<std::string>(got[2 * i + 1].data), "n" + std::to_string(i + 1));
    }
}

TEST(PacketReader, ALastTextReadsWithoutThePacketsZeroPadding) {
    // Texts of every length from 1 to 300 bytes, so packets of 13 and of 240 to 257 bytes, which
    // are padded with zero bytes, are among them.
    for (std::size_t length = 1; length <= 300; ++length) {
        CodecFixture w;
        w.codec->CommandBegin();
        const std::string text(length, 'x');
        w.codec->CommandAdd("Name", 0, text);
        const auto run = Bytes(w.codec->CommandFinish(false));
        CodecFixture r;
        const auto got = ReadRun(*r.codec, run);
        ASSERT_FALSE(got.empty()) << length;
        EXPECT_EQ(std::get<std::string>(got.back().data), text) << "packet of " << run.size() << " bytes";
    }
}

TEST(PacketReader, SplitPacketWaitsForItsTail) {
    CodecFixture w;
    w.codec->CommandAdd("Text", 3, std::string(300, 't'));  // a 2-byte length field
    const auto packet = Bytes(w.codec->CommandFinish(false));
    for (std::size_t cut = 1; cut < packet.size(); cut += (cut < 8 ? 1 : 37)) {
        CodecFixture r;
        r.codec->DeveloperMode = cut == 1;
        LogCapture log;
        const std::vector<std::uint8_t> head(packet.begin(), packet.begin() + static_cast<long>(cut));
        const std::vector<std::uint8_t> tail(packet.begin() + static_cast<long>(cut), packet.end());
        EXPECT_FALSE(r.codec->ReceiveBegin(head)) << cut;
        EXPECT_EQ(log.Contains("ERR MISSING BYTES"), cut == 1) << cut;  // raw dumps in developer mode only
        const auto got = ReadRun(*r.codec, tail);
        ASSERT_EQ(got.size(), 1u) << cut;
        EXPECT_EQ(std::get<std::string>(got[0].data), std::string(300, 't'));
        EXPECT_EQ(got[0].objectId, 3);
    }
}

TEST(PacketReader, EmptyRunIsReadyButHoldsNothing) {
    CodecFixture r;
    EXPECT_TRUE(r.codec->ReceiveBegin({}));
    EXPECT_FALSE(r.codec->ReceiveParse(false));
}

TEST(PacketReader, SnapshotMidStreamReplacesTheVocabulary) {
    for (const bool tcp : {false, true}) {
        CodecFixture a;
        a.codec->CommandAdd("First", 1, 1);
        const auto packetA = Bytes(a.codec->CommandFinish(tcp));

        // A second sender with another vocabulary: its ids reach the reader only through its snapshot.
        CodecFixture b;
        b.codec->CommandAdd("Other", 0, 0);
        b.codec->CommandAdd("Second", 40, Vector3(1.0f, 2.0f, 3.0f));
        b.codec->CommandFinish(tcp);
        const auto snapshot = b.codec->CommandReStructure();
        b.codec->CommandAdd("Second", 40, Vector3(4.0f, 5.0f, 6.5f));
        const auto packetB = Bytes(b.codec->CommandFinish(tcp));

        CodecFixture r;
        const auto got = ReadRun(*r.codec, Concat({packetA, snapshot, packetB}));
        ASSERT_EQ(got.size(), 2u) << tcp;
        EXPECT_EQ(got[0].command, "First");
        EXPECT_EQ(got[1].command, "Second");
        EXPECT_EQ(got[1].objectId, 40);
        EXPECT_EQ(std::get<Vector3>(got[1].data).z, 6.5f);
    }
}

TEST(PacketReader, SeparatorDeclarationStaysInForce) {
    CodecFixture r;
    auto got = ReadRun(*r.codec, Packet(Hex("01 07 09 0D " + PauseTrue)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_TRUE(std::get<bool>(got[0].data));
    EXPECT_EQ(Bytes(r.codec->RemoteSeparator()), Hex("07 09"));
    got = ReadRun(*r.codec, Packet(Hex(PauseTrue + " 07 09 " + PauseFalse)));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_FALSE(std::get<bool>(got[1].data));
}

TEST(PacketReader, ValueEndsAtTheLaterOfTwoAdjacentSeparators) {
    CodecFixture r;
    const auto got = ReadRun(*r.codec, Packet(Hex("01 07 07 0D 09 01 05 07 07 07 " + PauseTrue)));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, "New-Connection");
    EXPECT_EQ(std::get<std::string>(got[0].data), "\x05\x07");
    EXPECT_TRUE(std::get<bool>(got[1].data));  // the last command runs to the end of the body
}

TEST(PacketReader, UnknownCommandIdsAreSkippedOneWidthAtATime) {
    CodecFixture r;
    LogCapture log;
    const auto got = ReadRun(*r.codec, Packet(Hex("01 2A 0D 63 64 " + PauseTrue)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, "Pause");
    EXPECT_TRUE(log.Contains("ERR MISSING REMOTE COMMAND ID \ncommandId: 99"));
    EXPECT_TRUE(log.Contains("ERR MISSING REMOTE COMMAND ID \ncommandId: 100"));
    EXPECT_FALSE(log.Contains("new byte[]"));  // byte dumps only in developer mode
}

TEST(PacketReader, FailedAnnouncementsAreSwallowed) {
    CodecFixture r;
    const auto got = ReadRun(*r.codec, Packet(Hex("01 2A 0D "
                                                  "04 63 03 80 2A "    // flag of an unknown command id
                                                  "02 02 10 05 2A "    // command-id width 5
                                                  "05 02 01 61 2A "    // object-id width as a text
                                                  "0E 02 10 09 2A " +  // precision 9
                                                  PauseTrue)));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(r.codec->RemoteCommandIdWidth(), 1);
    EXPECT_EQ(r.codec->RemoteObjectIdWidth(), 1);
    EXPECT_EQ(r.codec->RemoteFloatPrecision(), 3);
}

TEST(PacketReader, AnnouncementsChangeTheVocabulary) {
    CodecFixture r;
    // Command 16 is "X" with an object id; wire object 1 stands for 500; precision 1; then X for
    // wire 1, for wire 5 (no entry) and for wire 1 again.
    const auto run = Packet(Concat({Hex("01 2A 0D 03 10 01"), Ascii("X"),
                                    Hex("2A 04 10 03 80 2A 06 01 02 20 F4 01 2A 0E 02 10 01 2A "
                                        "10 01 02 10 07 2A 10 05 02 10 08 2A 10 01 02 10 09")}));
    ASSERT_TRUE(r.codec->ReceiveBegin(run));
    std::vector<std::int32_t> objects, values, previous;
    while (r.codec->ReceiveParse(false)) {
        if (r.codec->Receive_Command.empty()) continue;
        objects.push_back(r.codec->Receive_ObjectId);
        values.push_back(r.codec->ReceiveVariable_int);
        const auto* prev = std::get_if<std::int32_t>(&r.codec->PrevReceive_Data);
        previous.push_back(prev ? *prev : -1);
    }
    EXPECT_EQ(objects, (std::vector<std::int32_t>{500, 0, 500}));  // a wire id without entry gives 0
    EXPECT_EQ(values, (std::vector<std::int32_t>{7, 8, 9}));
    EXPECT_EQ(previous, (std::vector<std::int32_t>{-1, 7, 8}));  // announcements do not count
    EXPECT_EQ(r.codec->RemoteFloatPrecision(), 1);
}

TEST(PacketReader, DataStoreNoticesGoToTheHooks) {
    CodecFixture r;
    auto store = std::make_shared<RecordingDataStore>();
    r.codec->DataStore = store;
    const auto got = ReadRun(
        *r.codec,
        Packet(Concat(
            {Hex("01 2A 0D 06 01 02 10 01 2A 06 02 02 10 0B 2A 06 03 02 10 0C 2A 06 04 02 10 63 2A"),
             Hex("0F 04 01"), Ascii("https://store.example/"), Hex("2A 0F 03 02 10 05 2A 0F 01 01"),
             Ascii("https://store.example/one"), Hex("2A 0F 02 01"), Ascii("https://store.example/batch"),
             Hex("2A 0F 02 01"), Ascii("http://elsewhere/"), Hex("2A 0F 05 01"), Ascii("https://x/")})));
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(r.codec->DataStoreUrl, "") << "the store decides on the main thread";
    EXPECT_EQ(store->bases, std::vector<std::string>{"https://store.example/"});
    EXPECT_EQ(store->opened, std::vector<std::int32_t>{5});
    EXPECT_EQ(store->singles, std::vector<std::string>{"https://store.example/one"});
    EXPECT_EQ(store->multis, std::vector<std::string>{"https://store.example/batch"});  // http refused
}

TEST(PacketReader, DownloadedCommandsComeBeforePackets) {
    CodecFixture r;
    auto store = std::make_shared<RecordingDataStore>();
    r.codec->DataStore = store;
    store->downloads.push_back({"Stored", 77, "[1,2,3]", "int[]", 99});
    store->downloads.push_back({"Obj", 5, "{\"\\u0001type\":\"x\",\"k\":1}", "JObject", 0});
    store->downloads.push_back({"Tex", 6, "{}", "Texture2D", 0});
    store->downloads.push_back({"Bad", 6, "not json", "int", 0});
    const auto got = ReadRun(*r.codec, Packet(Hex("01 2A 0D " + PauseTrue)));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].command, "Stored");
    EXPECT_EQ(got[0].objectId, 77);
    EXPECT_EQ(got[0].length, 3);  // the count of what is delivered
    EXPECT_EQ(std::get<JObject>(got[1].data).value, nlohmann::json::parse("{\"k\":1}"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(got[2].data));
    EXPECT_EQ(got[3].command, "Bad") << "an unreadable value still delivers its command";
    EXPECT_TRUE(std::holds_alternative<std::monostate>(got[3].data));
    EXPECT_EQ(got[4].command, "Pause");
}

TEST(PacketReader, DelayByteSleepsOnlyOffTheMainThread) {
    CodecFixture r;
    {
        LogCapture log;
        ReadRun(*r.codec, Packet(Hex("01 2A 0D " + PauseTrue), 5));
        EXPECT_TRUE(log.Contains("Delay: 0"));
        EXPECT_TRUE(r.clock->sleeps.empty());  // the constructing thread stands for the main thread
    }
    std::thread receiver([&] { ReadRun(*r.codec, Packet(Hex(PauseTrue), 5)); });
    receiver.join();
    EXPECT_EQ(r.clock->sleeps, std::vector<int>{1});
    r.clock->sleeps.clear();
    std::thread late([&] {
        r.codec->ReceiveBegin(Packet(Hex(PauseTrue), 5));
        r.clock->now += 9;  // the delay has passed by the time the packet is read
        while (r.codec->ReceiveParse(false)) {
        }
    });
    late.join();
    EXPECT_TRUE(r.clock->sleeps.empty());
}

TEST(PacketReader, MalformedPacketIsDroppedAndTheRunGoesOn) {
    const std::string cases[] = {
        "01 2A 0D 0A 09 80",     // data type id 9 unknown
        "01 2A 0D 0C 01 61",     // "Error" has no object flag before a snapshot
        "01 2A 2A 0A 03 80",     // declaration without its closing 13
        "01 2A 0D 03",           // too short: skipped, not an error
        "01 2A 0D 0F 01",        // object id missing at the end
        "01 2A 0D 0B 02 50 01",  // number with a 5-byte integer part
        "FF 7B 7D",              // snapshot without its members
        "FF 5B 5D",              // snapshot that is not an object
    };
    for (const auto& bad : cases) {
        CodecFixture r;
        LogCapture log;
        const auto got = ReadRun(*r.codec, Concat({Packet(Hex(bad)), Packet(Hex("01 2A 0D " + PauseFalse))}));
        ASSERT_EQ(got.size(), 1u) << bad;
        EXPECT_EQ(got[0].command, "Pause") << bad;
    }
}

TEST(PacketReader, SnapshotMembersBeforeAFailureStayApplied) {
    CodecFixture r;
    const std::string text =
        R"({"FloatPrecision": 5, "CommandId": {"Pause": 10}, "CommandId_ByteLength": 9, "ObjectId": {}})";
    ReadRun(*r.codec, Packet(Concat({Hex("FF"), Ascii(text)})));
    EXPECT_EQ(r.codec->RemoteFloatPrecision(), 5);
    EXPECT_EQ(r.codec->RemoteCommandIdWidth(), 1);  // a width above 4 is refused
}

TEST(PacketReader, FramingErrorEndsTheRun) {
    for (const std::string bad : {"00 00 00", "01 00 00 05", "02 00 07 0A 03 80"}) {
        CodecFixture r;
        const auto good = Packet(Hex("01 2A 0D " + PauseTrue));
        const auto got = ReadRun(*r.codec, Concat({good, Hex(bad), good}));
        EXPECT_EQ(got.size(), 1u) << bad;
        // Nothing was held back: the next run reads normally.
        EXPECT_EQ(ReadRun(*r.codec, good).size(), 1u);
    }
}

}  // namespace
}  // namespace Orvex::MP
