/*
 * Pins down the bytes the packet writer produces and the state it carries from one packet to the
 * next. A test builds a CodecFixture, often scripts the separator draw through f.random, queues
 * commands with CommandAdd and compares the packet from CommandFinish with hex written by hand.
 * Names, objects and types are announced inside a packet on first use and then remembered by the
 * codec, so a test that wants a bare packet sends the announcements out first. CommandBegin
 * empties the list, while CommandFinish leaves it as it was. Later tests cover the JSON snapshot,
 * the size limits and reading packets back.
 */
#include "multiplayer/transport/NetworkPackage.h"

#include "CodecTestSupport.h"
#include "multiplayer/transport/WireNumbers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace Orvex::MP {
namespace {

using namespace Testing;

constexpr bool Tcp = true;
constexpr bool Udp = false;

TEST(PacketWriter, WorkedExamplePacketByteForByte) {
    CodecFixture f;
    f.random->Push({0x2A});
    // The value becomes 12 01 F4 01 and 91 02 FA at precision 3. For 1.5 the 12 means one byte of
    // whole part (1) and two bytes of fraction (500 = 0x01F4, low byte first). For -2.25 the bit
    // 0x80 marks the sign, and 2 and 250 take one byte each.
    EXPECT_GT(f.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f)), 0);
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    // The head is the length 3F 00 (63) and the delay 00; 01 2A 0D then declares 2A as separator.
    // The commands follow as command id, object-id field, type id and value: 03 10 01 gives id 16
    // to the name, 04 10 03 80 says that command 16 carries an object id, 06 01 02 10 05 maps wire
    // object 1 to object 5, and 08 04 01 names type 4.
    const auto expected = Concat({Hex("3F 00 00 01 2A 0D 03 10 01"), Ascii("GameObject-PositionXZ"),
                                  Hex("2A 04 10 03 80 2A 06 01 02 10 05 2A 08 04 01"), Ascii("Vector2"),
                                  Hex("2A 10 01 04 12 01 F4 01 91 02 FA")});
    ASSERT_EQ(packet.size(), 63u);
    EXPECT_EQ(packet, expected);
}

TEST(PacketWriter, NextPacketOfTheSameCommandIsItsIdsAndValue) {
    CodecFixture f;
    f.random->Push({0x2A});
    f.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    f.codec->CommandFinish(Udp);
    // Without this the next add would join the commands that CommandFinish left in the list.
    f.codec->CommandBegin();
    f.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    // 3 + declaration 3 + 10 = 16 bytes.
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Udp)), Hex("10 00 00 01 2A 0D 10 01 04 12 01 F4 01 91 02 FA"));
    f.codec->CommandBegin();
    f.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    // On TCP the peer already holds the separator: 3 + 10 bytes, padded from 13 to 14.
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("0E 00 00 10 01 04 12 01 F4 01 91 02 FA 00"));
}

// TCP declares the separator once and then leaves it out, so an empty packet shrinks to its 3 head
// bytes. UDP repeats the declaration, since an earlier datagram may have been lost. The scripted
// 2A is drawn once and kept for the later packets.
TEST(PacketWriter, EmptyPackets) {
    CodecFixture f;
    f.random->Push({0x2A});
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("06 00 00 01 2A 0D"));  // no separator yet
    f.codec->CommandBegin();
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("03 00 00"));
    f.codec->CommandBegin();
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Udp)), Hex("06 00 00 01 2A 0D"));
}

TEST(PacketWriter, DelayByteAndSeparatorSkipsDeniedDraws) {
    CodecFixture f;
    // One separator uses up all five draws: 00, 0D, F5 and 01 are rejected and 33 is taken. The
    // second packet declares the same 33 again.
    f.random->Push({0x00, 0x0D, 0xF5, 0x01, 0x33});  // denied values are redrawn
    f.codec->SetPrevPacketDelay(200);
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Udp)), Hex("06 00 C8 01 33 0D"));
    f.codec->CommandBegin();
    f.codec->SetPrevPacketDelay(300);  // does not fit the byte: 0
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Udp)), Hex("06 00 00 01 33 0D"));
}

// The packet of one "string" command of n text bytes on TCP, once the separator is known, is
// 3 head bytes + 2 ids + n long.
TEST(PacketWriter, LengthLowByteNeverDenied) {
    // The low length byte may not be 0, 1, 13 or 240 to 255, so a packet is padded up to the next
    // allowed length. From 240 the writer has to pass 255, 256 (low byte 0) and 257 (low byte 1)
    // to reach 258. 269 is 0x10D with low byte 13, and becomes 270.
    const struct {
        std::size_t unpadded;
        std::size_t padded;
    } cases[] = {{13, 14},   {240, 258}, {255, 258}, {256, 258},
                 {257, 258}, {258, 258}, {268, 268}, {269, 270}};
    for (const auto& c : cases) {
        CodecFixture f;
        f.random->Push({0x2A});
        // This first packet carries the announcements of T and the separator, so that the second
        // holds one bare command. Object id 0 adds no field to it.
        f.codec->CommandAdd("T", 0, std::string(1, 'x'));
        f.codec->CommandFinish(Tcp);
        f.codec->CommandBegin();
        f.codec->CommandAdd("T", 0, std::string(c.unpadded - 5, 'x'));
        const auto packet = Bytes(f.codec->CommandFinish(Tcp));
        ASSERT_EQ(packet.size(), c.padded) << c.unpadded;
        EXPECT_EQ(packet[0] | (packet[1] << 8), static_cast<int>(c.padded));
        for (std::size_t i = c.unpadded; i < c.padded; ++i) EXPECT_EQ(packet[i], 0) << i;
    }
}

// CommandFinish returns a view of an array that the codec uses again for a packet of the same
// length. A caller that still needs the bytes after the next finish has to copy them. The first
// packet is longer because of its announcements, so the comparison starts with the second.
TEST(PacketWriter, SameLengthPacketsShareTheReturnedArray) {
    CodecFixture f;
    f.codec->CommandAdd("A", 0, 1);
    f.codec->CommandFinish(Udp);
    f.codec->CommandBegin();
    f.codec->CommandAdd("A", 0, 1);
    const auto second = f.codec->CommandFinish(Udp);
    EXPECT_EQ(second.back(), 0x01);
    f.codec->CommandBegin();
    f.codec->CommandAdd("A", 0, 2);
    const auto third = f.codec->CommandFinish(Udp);
    ASSERT_EQ(second.size(), third.size());
    EXPECT_EQ(second.data(), third.data());
    EXPECT_EQ(second.back(), 0x02);  // the third packet's value 10 02 overwrote the second's 10 01
}

TEST(PacketWriter, RemovingCommands) {
    CodecFixture f;
    f.random->Push({0x2A});
    for (int round = 0; round < 2; ++round) {
        f.codec->CommandBegin();
        f.codec->CommandAdd("A", 1, 1);
        f.codec->CommandAdd("B", 2, 2);
        f.codec->CommandAdd("C", 3, 3);
        f.codec->CommandFinish(Tcp);
    }
    // Ids are known now: A, B and C are commands 16, 17 and 18 with wire object ids 1, 2 and 3.
    f.codec->CommandBegin();
    f.codec->CommandAdd("A", 1, 1);
    f.codec->CommandAdd("B", 2, 2);
    f.codec->CommandAdd("C", 3, 3);
    // The result is the number of commands removed. The separator next to B goes with it: 3 head
    // bytes + 5 for A + 1 + 5 for C = 14 = 0E.
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(2), 1);
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(2), 0);
    EXPECT_EQ(f.codec->CommandCount(), 2);
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(0), 0);
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("0E 00 00 10 01 02 10 01 2A 12 03 02 10 03"));

    // Removing the last command leaves the packet ending in a separator.
    f.codec->CommandBegin();
    f.codec->CommandAdd("A", 1, 1);
    f.codec->CommandAdd("B", 2, 2);
    // The separator in front of B stays behind: 3 + 5 + 1 = 9 bytes.
    EXPECT_EQ(f.codec->CommandRemove_Command("B"), 1);
    EXPECT_EQ(f.codec->CommandRemove_Command(""), 0);
    EXPECT_EQ(f.codec->CommandRemove_Command("never used"), 0);
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("09 00 00 10 01 02 10 01 2A"));

    // Finishing does not empty the list: a second finish gives the same packet.
    EXPECT_EQ(Bytes(f.codec->CommandFinish(Tcp)), Hex("09 00 00 10 01 02 10 01 2A"));
}

TEST(PacketWriter, AnnouncementsAreNeverRemovedByObjectId) {
    CodecFixture f;
    f.codec->CommandAdd("X", 6, 1);         // "ObjectId-Set" carries 1 in its object-id field, the value 6
    EXPECT_EQ(f.codec->CommandCount(), 4);  // CommandId-Set, Command-Is-Use-ObjectId, ObjectId-Set, X
    // The match is on the caller's object id, not on the raw object-id field. Here 1 is the wire
    // id inside ObjectId-Set and 16 the command id inside CommandId-Set. Dropping either
    // announcement would leave the peer with an id it cannot resolve, because the writer regards
    // it as announced.
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(1), 0);
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(16), 0);
    EXPECT_EQ(f.codec->CommandRemove_ObjectId(6), 1);
}

// The reader needs this flag to know whether an object-id field follows the command id: Cmd is 10
// 03 80 without the field and 10 01 03 80 with it. The flag therefore has to stand before the
// first command that uses the new form.
TEST(PacketWriter, ObjectFlagIsReannouncedOnEachChange) {
    CodecFixture f;
    f.random->Push({0x2A});
    f.codec->CommandAdd("Cmd", 0, true);
    // CommandId-Set, Command-Is-Use-ObjectId false, Cmd without object id.
    EXPECT_EQ(f.codec->CommandCount(), 3);
    f.codec->CommandAdd("Cmd", 9, true);
    // Command-Is-Use-ObjectId true, ObjectId-Set 9, Cmd with its wire object id.
    EXPECT_EQ(f.codec->CommandCount(), 6);
    f.codec->CommandAdd("Cmd", 9, true);
    EXPECT_EQ(f.codec->CommandCount(), 7);
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    const auto expected =
        Concat({Hex("01 2A 0D 03 10 01"), Ascii("Cmd"), Hex("2A 04 10 03 00 2A 10 03 80 2A"),
                Hex("04 10 03 80 2A 06 01 02 10 09 2A 10 01 03 80 2A 10 01 03 80")});
    EXPECT_EQ(std::vector<std::uint8_t>(packet.begin() + 3, packet.end()), expected);
}

TEST(PacketWriter, FloatPrecisionAnnouncedOnlyOnChange) {
    CodecFixture f;
    // 3 is the precision a new codec starts with, so setting it changes nothing and queues
    // nothing.
    f.codec->FloatPrecisionSet(3);
    EXPECT_EQ(f.codec->CommandCount(), 0);
    f.codec->CommandAdd("F", 0, 1.25f);
    const int before = f.codec->CommandCount();
    f.codec->FloatPrecisionSet(2);
    EXPECT_EQ(f.codec->CommandCount(), before + 1);
    f.codec->FloatPrecisionSet(2);
    EXPECT_EQ(f.codec->CommandCount(), before + 1);
    f.codec->FloatPrecisionSet(9);  // outside the table: refused
    EXPECT_EQ(f.codec->FloatPrecisionGet(), 2);
    EXPECT_FALSE(f.codec->LastWriteError().empty());
    f.codec->CommandAdd("F", 0, 1.25f);
    // The draw can be scripted this late because the separator is chosen in CommandFinish, once
    // the bytes it must not collide with are known.
    f.random->Push({0x2A});
    const auto packet = Bytes(f.codec->CommandFinish(Tcp));
    // 1.25 first at precision 3 (250 = FA), then "Float-Precision" 2, then 1.25 at precision 2 (25).
    const auto tail = Hex("10 04 11 01 FA 2A 0E 02 10 02 2A 10 04 11 01 19");
    // Walks backwards over the length of tail, so the separator declaration and the announcements
    // in front play no part.
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), packet.rbegin()));
}

TEST(PacketWriter, CommandIdsSkipDeniedLowBytesAndWidthsGrow) {
    CodecFixture f;
    // Uses up the command ids 16 to 239. The ids 240 to 255 are denied, and so are 256 and 257,
    // whose low bytes are 0 and 1, so the next name gets 258. The assignments survive CommandBegin
    // even though no packet was finished.
    for (int i = 16; i <= 239; ++i) f.codec->CommandAdd("C" + std::to_string(i), 0, 0);
    f.codec->CommandBegin();
    f.codec->CommandAdd("C-next", 0, 0);
    EXPECT_EQ(f.codec->LocalCommandIdWidth(), 2);
    // No object is used here, yet this width grows too: CommandId-Set carries the new id 258 in
    // its object-id field, which needs two bytes for it.
    EXPECT_EQ(f.codec->LocalObjectIdWidth(), 2);
    f.random->Push({0x2A});
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    // "ObjectId-Set-Length" 2 and "CommandId-Set-Length" 2 in 1-byte widths, then "CommandId-Set"
    // for 258 = 02 01 in a 2-byte command id and object-id field.
    const auto expected = Concat({Hex("01 2A 0D 05 02 10 02 2A 02 02 10 02 2A 03 00 02 01 01"),
                                  Ascii("C-next"), Hex("2A 04 00 02 01 03 00 2A 02 01 02 00")});
    EXPECT_EQ(std::vector<std::uint8_t>(packet.begin() + 3, packet.end()), expected);
}

TEST(PacketWriter, SeparatorGrowsWhenEveryOneByteValueOccurs) {
    CodecFixture f;
    std::vector<std::uint8_t> all;
    // 2 to 239 without 13 are the values allowed in a separator. With all of them in the payload
    // no single byte is free.
    for (int b = 2; b < 240; ++b) {
        if (b != 13) all.push_back(static_cast<std::uint8_t>(b));
    }
    f.codec->CommandAdd("Bytes", 0, NetValue(all));
    // A second command makes the reader split at the two-byte separator; a wrong split would show
    // up in the first value.
    f.codec->CommandAdd("Bytes", 0, NetValue(std::vector<std::uint8_t>{2, 3}));
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    EXPECT_EQ(f.codec->LocalSeparator().size(), 2u);
    NetworkPackage reader;
    const auto delivered = ReadRun(reader, packet);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(delivered[0].data), all);
}

TEST(PacketWriter, SeparatorFormedAcrossACommandEndIsReplaced) {
    CodecFixture f;
    // Every allowed byte occurs, 0x41 only once, at the end of the first command's value.
    std::vector<std::uint8_t> all;
    for (int b = 2; b < 240; ++b) {
        if (b != 13 && b != 0x41) all.push_back(static_cast<std::uint8_t>(b));
    }
    all.push_back(0x41);
    f.codec->CommandAdd("Bytes", 0, NetValue(all));
    f.codec->CommandAdd("Bytes", 0, NetValue(std::vector<std::uint8_t>{2, 3}));
    // 254 one-byte draws that all occur, then 41 41: absent from the commands, but the first
    // command's last byte and the separator after it read 41 41 41, a second occurrence.
    std::vector<std::uint8_t> script(254, 0x02);
    script.push_back(0x41);
    script.push_back(0x41);
    script.push_back(0x02);  // the one-byte replacement occurs too, so a new choice follows
    script.insert(script.end(), 254, 0x02);
    // The values run upwards, so 51 is followed by 52 and the pair 51 50 occurs nowhere in the
    // commands. The first command ends in 41, so the pair does not arise at its end either.
    script.push_back(0x51);
    script.push_back(0x50);
    f.random->Push(script);
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    // With 41 41 a reader that takes the first match would split one byte early: the first value
    // would lose its final 41 and the next command would begin with it.
    EXPECT_EQ(Bytes(f.codec->LocalSeparator()), Hex("51 50"));
    EXPECT_EQ(std::vector<std::uint8_t>(packet.begin() + 3, packet.begin() + 7), Hex("01 51 50 0D"));
    NetworkPackage reader;
    const auto delivered = ReadRun(reader, packet);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(std::get<std::vector<std::uint8_t>>(delivered[0].data), all);
}

TEST(PacketWriter, UnencodableValuesQueueNothing) {
    CodecFixture f;
    // A refused value leaves no trace, not even the announcement of the name M, as the count of 0
    // below shows.
    EXPECT_EQ(f.codec->CommandAdd("M", 0, NetValue(std::vector<MaterialRef>(2))), 0);
    EXPECT_EQ(f.codec->CommandAdd("M", 0, NetValue()), 0);
    EXPECT_EQ(f.codec->CommandCount(), 0);
    // The result is the size of the command itself: one byte of command id and one of type id.
    // Announcements queued for it are not counted.
    EXPECT_EQ(f.codec->CommandAdd("T", 0, NetValue(TextureRef{})), 2);  // the ids alone
}

TEST(PacketWriter, SnapshotLayoutAndJson) {
    CodecFixture f;
    f.random->Push({0x2A});
    f.codec->CommandAdd("GameObject-PositionXZ", 5, Vector2(1.5f, -2.25f));
    f.codec->CommandFinish(Udp);
    // Stands in for CommandFinish and also empties the list. The head is the same 3 bytes, then
    // 255 stands where a normal packet has its first command id, and the JSON text follows from
    // byte 4.
    const auto snapshot = f.codec->CommandReStructure();
    EXPECT_EQ(f.codec->CommandCount(), 0);
    ASSERT_GE(snapshot.size(), 4u);
    const std::size_t length = snapshot[0] | (snapshot[1] << 8);
    EXPECT_EQ(length, snapshot.size());
    EXPECT_EQ(snapshot[2], 0);
    EXPECT_EQ(snapshot[3], 255);
    std::string text(snapshot.begin() + 4, snapshot.end());
    while (!text.empty() && text.back() == '\0') text.pop_back();
    EXPECT_EQ(text, f.codec->LocalReStructure_Json());
    EXPECT_EQ(text.size() + 4 + (snapshot.size() - 4 - text.size()), snapshot.size());
    // ordered_json keeps the keys in the order of the text. Plain nlohmann::json would sort them,
    // and the order check below would fail.
    const auto json = nlohmann::ordered_json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, v] : json.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"CommandId", "ObjectId", "DataType", "CommandId_ByteLength",
                                              "ObjectId_ByteLength", "DataType_ByteLength", "FloatPrecision",
                                              "CommandIdUseObjectIds", "SplitByte"}));
    EXPECT_EQ(json["CommandId"]["Split-Byte-Set"], 1);
    EXPECT_EQ(json["CommandId"]["GameObject-PositionXZ"], 16);
    // The key is the caller's object id as text and the number is its wire id.
    EXPECT_EQ(json["ObjectId"]["5"], 1);
    EXPECT_EQ(json["DataType"]["Vector2"], 4);
    EXPECT_EQ(json["FloatPrecision"], 3);
    EXPECT_FALSE(json["CommandIdUseObjectIds"].contains("Error"));
    EXPECT_EQ(json["CommandIdUseObjectIds"]["GameObject-PositionXZ"], true);
    EXPECT_EQ(json["SplitByte"], nlohmann::ordered_json::array({42}));
    EXPECT_NE(text.find("\n  \"CommandId\": {"), std::string::npos);  // indented
}

TEST(PacketWriter, SnapshotLengthFieldCountsTextPlusFourAndPads) {
    // Names of growing length move the text across low bytes 240 to 255 of its length.
    int padded = 0;
    // The name appears under CommandId and again under CommandIdUseObjectIds, so one more letter
    // adds two bytes of text. The 198 steps add 396 bytes, which takes the low length byte through
    // its whole range at least once.
    for (int nameLength = 1; nameLength < 200; ++nameLength) {
        CodecFixture f;
        f.codec->CommandAdd(std::string(static_cast<std::size_t>(nameLength), 'n'), 5, 1);
        const std::size_t text = f.codec->LocalReStructure_Json().size();
        const auto snapshot = f.codec->CommandReStructure();
        const std::size_t field = snapshot[0] | (snapshot[1] << 8);
        ASSERT_EQ(field, snapshot.size());
        ASSERT_FALSE(WireNumbers::DeniedFirstByteCheck(snapshot[0]));
        ASSERT_GE(field, text + 4);
        // 18 is the widest gap: a length with low byte 240 moves on to the next one with low byte
        // 2, as from 240 to 258.
        ASSERT_LE(field, text + 4 + 18);
        for (std::size_t i = text + 4; i < field; ++i) ASSERT_EQ(snapshot[i], 0);
        padded += field > text + 4 ? 1 : 0;
    }
    // Guards the test itself: if no length had needed padding, the check of the zero bytes would
    // have looked at nothing.
    EXPECT_GT(padded, 0);
}

TEST(PacketWriter, ResetKeepsObjectIdsAndAWideEnoughObjectIdWidth) {
    CodecFixture f;
    // Wire object ids count up without gaps, so object 1000 + i gets i, even where i is 1, 13 or
    // 240. Command ids skip such values.
    for (int i = 1; i <= 300; ++i) f.codec->CommandAdd("O", 1000 + i, 1);
    f.codec->CommandBegin();
    f.codec->Reset();
    // Wire object id 300 needs 2 bytes: the reset state must say so, or its commands are corrupt.
    EXPECT_EQ(f.codec->LocalObjectIdWidth(), 2);
    const auto json = nlohmann::json::parse(f.codec->LocalReStructure_Json());
    EXPECT_EQ(json["ObjectId"]["1300"], 300);
    EXPECT_EQ(json["ObjectId_ByteLength"], 2);
    // The name O is forgotten and the built-in commands with ids 1 to 15 remain, while the object
    // table above survives the reset.
    EXPECT_EQ(json["CommandId"].size(), 15u);
    EXPECT_TRUE(json["SplitByte"].empty());
}

TEST(PacketWriter, SizeCheckDivertsOversizeCommandsToTheDataStore) {
    CodecFixture f;
    auto store = std::make_shared<RecordingDataStore>();
    f.codec->DataStore = store;
    f.codec->BigPackageByteLength = 1440;
    f.codec->CommandAdd("Small", 0, 1);
    // 1500 bytes of text exceed the limit of 1440, so the value goes to the store as JSON and the
    // add returns 0. With a store set, this 0 means diverted and not failed.
    EXPECT_EQ(f.codec->CommandAdd("Big", 7, std::string(1500, 'b')), 0);
    EXPECT_EQ(f.codec->CommandAdd("Big", 7, std::string(1500, 'c')), 0);
    ASSERT_EQ(store->diverted.size(), 2u);
    EXPECT_EQ(store->diverted[0].command, "Big");
    EXPECT_EQ(store->diverted[0].objectId, 7);
    EXPECT_EQ(store->diverted[0].typeName, "string");
    EXPECT_EQ(store->diverted[0].valueJson, "\"" + std::string(1500, 'b') + "\"");
    // The batch's opening notice "Data-Store" 12 went into the packet, once.
    f.random->Push({0x2A});
    const auto packet = Bytes(f.codec->CommandFinish(Udp));
    EXPECT_LT(packet.size(), 1440u);
    // The two ends have separate stores: the writer's collects the diverted values, the reader's
    // learns from the notice that a batch was opened. Its single entry shows that both diverted
    // commands share one notice.
    NetworkPackage reader;
    auto peerStore = std::make_shared<RecordingDataStore>();
    reader.DataStore = peerStore;
    ReadRun(reader, packet);
    EXPECT_EQ(peerStore->opened, std::vector<std::int32_t>{0});

    // An array is diverted with its element count.
    f.codec->CommandBegin();
    // 70000 has three significant bytes, so 600 of them take at least 1800 bytes and pass the
    // limit.
    f.codec->CommandAdd("Ints", 0, NetValue(std::vector<std::int32_t>(600, 70000)));
    ASSERT_EQ(store->diverted.size(), 3u);
    EXPECT_EQ(store->diverted[2].elementCount, 600);
    EXPECT_EQ(store->packetsBegun, 1);
}

TEST(PacketWriter, FullPacketIsSentBeforeTheNextCommand) {
    CodecFixture f;
    f.codec->BigPackageByteLength = 1440;
    std::vector<std::vector<std::uint8_t>> sent;
    // The order inside the callback matters: CommandBegin first would empty the list, and the
    // packet would go out without its commands.
    f.codec->SendThePackageQuickly = [&] {
        sent.push_back(Bytes(f.codec->CommandFinish(Tcp)));
        f.codec->CommandBegin();
    };
    // "Latency-Test" skips the size check, so it can fill the packet past the limit.
    f.codec->CommandAdd("Latency-Test", 0, NetValue(std::vector<std::int32_t>(400, 70000)));
    EXPECT_EQ(f.codec->CommandAdd("Next", 0, 5), 0);  // re-added to the new packet
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_GT(sent[0].size(), 1440u);
    // The one command is Next itself. Its announcements left with the packet just sent and are not
    // repeated, which works on TCP because that packet arrives first.
    EXPECT_EQ(f.codec->CommandCount(), 1);
}

TEST(PacketWriter, FlushCallbackThatSendsNothingCannotLoop) {
    CodecFixture f;
    f.codec->BigPackageByteLength = 1440;
    int calls = 0;
    f.codec->SendThePackageQuickly = [&] { ++calls; };  // never begins a new packet
    f.codec->CommandAdd("Latency-Test", 0, NetValue(std::vector<std::int32_t>(400, 70000)));
    EXPECT_EQ(f.codec->CommandAdd("Next", 0, 5), 0);
    // The callback is tried once for the command and not again while the packet stays full. What
    // was queued before can still be finished.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(f.codec->CommandFinish(Tcp).empty());
}

TEST(PacketWriter, ExemptCommandsNeverOverrunThePacket) {
    CodecFixture f;
    // No flush callback: what cannot fit is refused with an error, and what was queued still goes out.
    for (int i = 0; i < 20; ++i)
        f.codec->CommandAdd("Dummy-Command", 0, NetValue(std::vector<std::int32_t>(2000, 70000)));
    // 2000 numbers of at least three bytes make 6000 bytes or more per command, so 20 commands
    // pass 65535, the most that the two-byte length field can state.
    EXPECT_FALSE(f.codec->LastWriteError().empty());
    const auto packet = Bytes(f.codec->CommandFinish(Tcp));
    ASSERT_FALSE(packet.empty());
    EXPECT_EQ(static_cast<std::size_t>(packet[0] | (packet[1] << 8)), packet.size());
    EXPECT_LE(packet.size(), 65535u);

    // With a flush callback every command goes out, in packets that each fit the format.
    CodecFixture g;
    std::vector<std::vector<std::uint8_t>> sent;
    g.codec->SendThePackageQuickly = [&] {
        sent.push_back(Bytes(g.codec->CommandFinish(Tcp)));
        g.codec->CommandBegin();
    };
    // The result stays above 0 even where the flush ran for that command, unlike at the
    // BigPackageByteLength limit. Adding i to the number lets the loop below check the order of
    // delivery.
    for (int i = 0; i < 20; ++i) {
        EXPECT_GT(
            g.codec->CommandAdd("Dummy-Command", 0, NetValue(std::vector<std::int32_t>(2000, 70000 + i))), 0);
    }
    // The callback runs when a command no longer fits, so the last packet has to be finished here.
    sent.push_back(Bytes(g.codec->CommandFinish(Tcp)));
    EXPECT_GT(sent.size(), 2u);
    // One reader has to take the packets in order: later TCP packets rely on the ids and the
    // separator declared in the first.
    NetworkPackage reader;
    int delivered = 0;
    for (const auto& p : sent) {
        ASSERT_LE(p.size(), 65535u);
        for (const auto& d : ReadRun(reader, p)) {
            EXPECT_EQ(d.length, 2000);
            EXPECT_EQ(std::get<std::vector<std::int32_t>>(d.data)[0], 70000 + delivered);
            ++delivered;
        }
    }
    EXPECT_EQ(delivered, 20);
}

TEST(PacketWriter, OversizeWithoutDataStoreIsAnErrorNotASend) {
    CodecFixture f;
    f.codec->BigPackageByteLength = 1440;
    LogCapture log;
    EXPECT_EQ(f.codec->CommandAdd("Big", 0, std::string(2000, 'x')), 0);
    // A diverted command returns 0 as well, so the error text is what tells a refusal apart.
    EXPECT_FALSE(f.codec->LastWriteError().empty());
    EXPECT_EQ(log.Errors(), 1);
}

}  // namespace
}  // namespace Orvex::MP
