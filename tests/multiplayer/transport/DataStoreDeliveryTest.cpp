/*
 * Tests the receiving half of the data store: a notice inside a packet makes the peer download
 * stored JSON commands from a local HTTPS server, and its reader then delivers them. Read feeds a
 * run through the codec, while Until and Frames run the engine and the library's queue so that a
 * download can complete. A finished batch calls the quick process hook, if one is set; a single
 * command waits for the next read. Waiting stored commands are delivered ahead of the packets in
 * that run.
 */
#include "tests/multiplayer/transport/DataStoreTestSupport.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <mutex>
#include <thread>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;
using Json = nlohmann::json;
using Fault = DataStoreStandIn::Fault;

namespace {

// A packet holding one "Data-Store" notice, written by another party's codec.
std::vector<std::uint8_t> NoticePacket(std::int32_t notice, const std::string& address) {
    // The notice number travels in the object id's place and the address as the value. In these
    // tests 11 announces a batch, 1 a single command and 99 a new base address.
    NetworkPackage writer;
    writer.CommandAdd("Data-Store", notice, address);
    const auto bytes = writer.CommandFinish(false);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> PacketOf(const std::string& command, std::int32_t value) {
    NetworkPackage writer;
    writer.CommandAdd(command, 0, value);
    const auto bytes = writer.CommandFinish(false);
    return {bytes.begin(), bytes.end()};
}

// A receiving peer whose dispatcher (the quick process hook) collects what it delivers.
struct Receiver : Peer {
    explicit Receiver(const std::string& url, bool processQuickly = true) : Peer(url) {
        if (processQuickly) {
            codec.CommandProcessQuickly = [this] {
                ++quickRuns;
                // An empty run carries no packet, so this pass delivers just what the store has
                // waiting.
                Append(ReadRun(codec, {}));
            };
        }
    }
    void Append(const std::vector<Delivered>& more) {
        delivered.insert(delivered.end(), more.begin(), more.end());
    }
    void Read(std::span<const std::uint8_t> run) { Append(ReadRun(codec, run)); }
    std::vector<Delivered> delivered;
    int quickRuns = 0;
};

TEST_F(DataStoreTest, AnOversizeCommandReachesThePeerThroughTheStoreAheadOfItsPackets) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    Peer a(standIn.BaseUrl());
    Receiver b(standIn.BaseUrl());

    a.codec.CommandAdd("Before", 0, 1);
    // 600 characters, and below 400 floats of 4 bytes each, exceed the peers' 300-byte packet
    // limit, so both commands go to the store while Before stays in the packet.
    a.codec.CommandAdd("Big", 4242, Oversize('q'));
    a.codec.CommandAdd("Floats", 77, NetValue(std::vector<float>(400, 0.25f)));
    a.Send();
    b.Read(a.TakeSent());
    EXPECT_EQ(Names(b.delivered), std::vector<std::string>{"Before"});

    // TakeSent emptied the list, so a packet found here comes from the quick send that follows the
    // upload.
    ASSERT_TRUE(Until([&] { return !a.sent.empty(); })) << "the store never kept the batch";
    b.Read(a.TakeSent());  // the notice: b starts the download
    ASSERT_TRUE(Until([&] { return b.delivered.size() == 3; }));
    EXPECT_EQ(b.quickRuns, 1) << "the dispatcher runs at once when the batch arrives";
    EXPECT_EQ(Names(b.delivered), (std::vector<std::string>{"Before", "Big", "Floats"}));
    EXPECT_EQ(b.delivered[1].objectId, 4242) << "the object id itself, not a wire id";
    EXPECT_EQ(std::get<std::string>(b.delivered[1].data), Oversize('q'));
    EXPECT_EQ(b.delivered[2].objectId, 77);
    EXPECT_EQ(b.delivered[2].type, "float[]");
    EXPECT_EQ(b.delivered[2].length, 400);
    EXPECT_EQ(std::get<std::vector<float>>(b.delivered[2].data), std::vector<float>(400, 0.25f));
    EXPECT_EQ(b.store->WaitingAddresses(), 0u) << "a delivered address is forgotten";
    EXPECT_EQ(standIn.Downloads(), 1);
}

TEST_F(DataStoreTest, WaitingStoredCommandsComeBeforeTheNextRunsPackets) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    // A stored batch is an array of commands followed by its batch number, here 3. Each command is
    // an array of name, object id, value as JSON text, type name and length.
    const std::string hash = standIn.Put(R"([["One",5,"1","int",0],["Two",6,"2","int",0],3])");
    Receiver b(standIn.BaseUrl(), false);
    b.Read(NoticePacket(11, standIn.DownloadUrl(hash)));
    // Addresses are counted, not commands: the two commands share one address.
    ASSERT_TRUE(Until([&] { return b.store->WaitingAddresses() == 1; }));
    EXPECT_TRUE(b.delivered.empty()) << "without the quick process hook nothing reads them yet";

    NetworkPackage writer;  // one sender for both packets, so their ids agree
    writer.CommandAdd("After", 0, 9);
    auto first = writer.CommandFinish(false);
    std::vector<std::uint8_t> run(first.begin(), first.end());
    writer.CommandBegin();
    writer.CommandAdd("Later", 0, 10);
    const auto second = writer.CommandFinish(false);
    run.insert(run.end(), second.begin(), second.end());
    b.Read(run);
    EXPECT_EQ(Names(b.delivered), (std::vector<std::string>{"One", "Two", "After", "Later"}));
    EXPECT_EQ(b.delivered[0].objectId, 5);
}

TEST_F(DataStoreTest, ASingleStoredCommandWaitsForTheReadersNextRun) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    // A lone command is stored as a bare array without a batch number. Its value is JSON within
    // JSON: the outer parse turns the doubled backslash into one, and the inner parse then reads
    // the escape as the character U+0001 at the front of the member name.
    const std::string typed =
        standIn.Put(R"(["Obj",5,"{\"\\u0001type\":\"Orvex.Cargo\",\"k\":1}","JObject",0])");
    const std::string texture = standIn.Put(R"(["Tex",6,"{}","Texture2D",0])");
    Receiver b(standIn.BaseUrl());
    b.Read(NoticePacket(1, standIn.DownloadUrl(typed)));
    ASSERT_TRUE(Until([&] { return b.store->WaitingAddresses() == 1; }));
    b.Read(NoticePacket(1, standIn.DownloadUrl(texture)));  // delivers the first, then starts the second
    // The download count is needed as well, because a waiting count of one could also mean that
    // the first address had not been delivered yet.
    ASSERT_TRUE(Until([&] { return b.store->WaitingAddresses() == 1 && standIn.Downloads() == 2; }));
    EXPECT_EQ(b.quickRuns, 0) << "a single command starts no reading loop";
    ASSERT_EQ(Names(b.delivered), std::vector<std::string>{"Obj"}) << "read with the second notice's run";
    EXPECT_EQ(std::get<JObject>(b.delivered[0].data).value, Json::parse(R"({"k":1})"))
        << "the type member goes";
    b.Read({});
    ASSERT_EQ(Names(b.delivered), (std::vector<std::string>{"Obj", "Tex"}));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(b.delivered[1].data)) << "a texture has no JSON form";
}

TEST_F(DataStoreTest, AStoredEntryWhoseValueDoesNotParseIsDeliveredWithoutAValue) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    // The outer JSON is valid throughout and only two values are bad: [1, is cut short, while
    // "text" is valid JSON of the wrong kind for a Vector3. Each costs its own command the value
    // and leaves the neighbours and their order alone.
    const std::string hash = standIn.Put(
        R"([["One",5,"1","int",0],["Broken",6,"[1,","int[]",2],["Wrong",7,"\"text\"","Vector3",0],)"
        R"(["Two",8,"2","int",0],4])");
    Receiver b(standIn.BaseUrl());
    LogCapture log;
    b.Read(NoticePacket(11, standIn.DownloadUrl(hash)));
    ASSERT_TRUE(Until([&] { return b.quickRuns == 1; })) << "the batch never arrived";
    ASSERT_EQ(Names(b.delivered), (std::vector<std::string>{"One", "Broken", "Wrong", "Two"}));
    for (const std::size_t i : {1u, 2u}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(b.delivered[i].data)) << b.delivered[i].command;
        // Broken was stored with length 2, so the 0 shows that the length is dropped along with
        // the value.
        EXPECT_EQ(b.delivered[i].length, 0) << b.delivered[i].command;
    }
    EXPECT_EQ(b.delivered[1].objectId, 6);
    EXPECT_EQ(b.delivered[1].type, "int[]") << "the stored type name is delivered as it is";
    EXPECT_EQ(b.delivered[2].type, "Vector3");
    EXPECT_EQ(std::get<std::int32_t>(b.delivered[3].data), 2);
    EXPECT_EQ(log.Count("not readable as int[]"), 1);
    EXPECT_EQ(log.Count("not readable as Vector3"), 1);
}

TEST_F(DataStoreTest, NoticesAreFollowedOnlyOnTheSessionsDataStoreHost) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    DataStoreStandIn other(0, TestCertificates::Leaf::Localhost);
    const std::string hash = standIn.Put(R"([["Stored",1,"1","int",0],0])");
    const std::string path = "basicDataStore?hash=" + hash;
    const std::string port = std::to_string(standIn.Port());
    // The host is compared as written, so localhost is refused where the session uses another name
    // for the same machine. A differing port or scheme, or added user information, is refused too.
    const struct {
        std::int32_t notice;
        std::string address;
        bool followed;
        const char* why;
    } cases[] = {
        {11, standIn.DownloadUrl(hash, "localhost"), false, "another name of the same machine"},
        {11, other.BaseUrl() + path, false, "another port"},
        {11, "https://user@127.0.0.1:" + port + "/" + path, false, "user information"},
        {11, "http://127.0.0.1:" + port + "/" + path, false, "plain http"},
        {1, standIn.DownloadUrl(hash, "localhost"), false, "a single command elsewhere"},
        {11, standIn.DownloadUrl(hash), true, "the session's host and port"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        Receiver b(standIn.BaseUrl(), false);
        const int before = standIn.Downloads() + other.Downloads();
        LogCapture log;
        b.Read(NoticePacket(c.notice, c.address));
        if (c.followed) {
            ASSERT_TRUE(Until([&] { return b.store->WaitingAddresses() == 1; }));
        } else {
            // Gives a download that was wrongly started time to reach a server before the counts
            // are compared.
            Frames(30);
            EXPECT_EQ(standIn.Downloads() + other.Downloads(), before);
            EXPECT_TRUE(log.Contains("ignored")) << "a refused notice is logged";
        }
    }

    Receiver b(standIn.BaseUrl(), false);
    b.Read(NoticePacket(99, other.BaseUrl()));
    EXPECT_EQ(b.codec.DataStoreUrl, standIn.BaseUrl()) << "a base address elsewhere is refused";
    // The session's own host may change the base path. The missing final slash is added, so v2 is
    // kept as v2/.
    b.Read(NoticePacket(99, standIn.BaseUrl() + "v2"));
    EXPECT_EQ(b.codec.DataStoreUrl, standIn.BaseUrl() + "v2/");
}

TEST_F(DataStoreTest, FailedDownloadsAreRetriedSixAttemptsInAllAndNeverHoldThePackets) {
    Settings::SetOverride("multiplayer.dataStore.maxBodyBytes", "4096");
    // With Fault::None the reply arrives intact and its contents are wrong. In the first of these
    // cases a stray 5 stands where a command belongs; 4294967296 is 2 to the power 32, one more
    // than 32 unsigned bits can hold.
    const struct {
        Fault fault;
        std::string stored;
        const char* why;
    } cases[] = {
        {Fault::StatusFalse, "", "an object instead of the batch"},
        {Fault::Garbage, "", "not JSON"},
        {Fault::HugeBody, "", "a batch over the size limit"},
        {Fault::None, R"([["A",1,"1","int",0],5,0])", "an element that is not a command"},
        {Fault::None, R"([["A",1,"1","int",0]])", "no batch number"},
        {Fault::None, R"([["A",1,"1","int",0,9],0])", "a command of six elements"},
        {Fault::None, R"([["A",4294967296,"1","int",0],0])", "an object id beyond 32 bits"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        DataStoreStandIn::Script script;
        script.downloads = c.fault;
        script.hugeBytes = 64 * 1024;
        DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost, script);
        const std::string address = standIn.DownloadUrl(c.stored.empty() ? "b9" : standIn.Put(c.stored));
        Receiver b(standIn.BaseUrl());
        LogCapture log;
        b.Read(NoticePacket(11, address));
        ASSERT_TRUE(Until([&] { return log.Contains("given up after 6 failed attempts"); }));
        // Leaves time for a seventh request, so the count below shows that the retries have
        // stopped: one first attempt and five more.
        Frames(20);
        EXPECT_EQ(standIn.Downloads(), 6);
        EXPECT_EQ(b.store->WaitingAddresses(), 0u);
        EXPECT_TRUE(b.delivered.empty());
        EXPECT_FALSE(log.Contains("hash=")) << "the log names the address without its hash";
        b.Read(PacketOf("After", 1));
        EXPECT_EQ(Names(b.delivered), std::vector<std::string>{"After"});
    }
}

TEST_F(DataStoreTest, ASilentStoreNeverHoldsTheReader) {
    Settings::SetOverride("net.http.stallSeconds", "600");  // only the transfer limit can end a wait
    DataStoreStandIn::Script script;
    script.downloads = Fault::Silence;
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost, script);
    Receiver b(standIn.BaseUrl());
    LogCapture log;
    // The fixture limits each transfer to one second, so each of the six attempts ends by itself
    // even though the store stays silent.
    b.Read(NoticePacket(11, standIn.DownloadUrl(standIn.Put("[0]"))));
    // No frames run between the two reads: this packet must be delivered without waiting on the
    // download.
    b.Read(PacketOf("While-Waiting", 1));
    EXPECT_EQ(Names(b.delivered), std::vector<std::string>{"While-Waiting"});
    ASSERT_TRUE(Until([&] { return log.Contains("given up after 6 failed attempts"); }));
    EXPECT_EQ(standIn.Downloads(), 6);
}

TEST_F(DataStoreTest, AStoreWithASelfSignedCertificateIsNotDownloadedFrom) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::SelfSigned);
    Receiver b(standIn.BaseUrl());
    LogCapture log;
    b.Read(NoticePacket(11, standIn.DownloadUrl(standIn.Put(R"([["A",1,"1","int",0],0])"))));
    ASSERT_TRUE(Until([&] { return log.Contains("given up after 6 failed attempts"); }));
    // The handshake fails before a request is sent, so the client counts six attempts while the
    // server sees none.
    EXPECT_EQ(standIn.Downloads(), 0);
    EXPECT_TRUE(b.delivered.empty());
}

// The reader runs on its own thread as a receive thread does, while the main thread completes the
// download: it sees the batch whole or not at all.
TEST_F(DataStoreTest, AReceiveThreadReadsTheDownloadTablesWhileTheMainThreadFillsThem) {
    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    std::string batch = "[";
    // Object ids run from 0 to 199, so the final loop can tell a lost, repeated or reordered
    // command. The closing 0 is the batch number.
    for (int i = 0; i < 200; ++i) batch += "[\"C\"," + std::to_string(i) + ",\"1\",\"int\",0],";
    batch += "0]";
    const std::string address = standIn.DownloadUrl(standIn.Put(batch));
    // The hook stays off so that only the receiver thread runs the reading loop; with it, a second
    // thread could read the same codec.
    Receiver b(standIn.BaseUrl(), false);

    std::atomic<bool> stop{false};
    std::mutex lock;
    std::vector<std::int32_t> ids;
    std::thread receiver([&] {
        auto first = ReadRun(b.codec, NoticePacket(11, address));
        while (!stop.load()) {
            for (const Delivered& d : ReadRun(b.codec, {})) {
                // Guards ids alone. It is taken once per command, so the main thread may see part
                // of the batch and waits for all 200.
                std::lock_guard guard(lock);
                ids.push_back(d.objectId);
            }
        }
    });
    ASSERT_TRUE(Until([&] {
        std::lock_guard guard(lock);
        return ids.size() == 200;
    }));
    stop = true;
    // After the join no other thread touches ids, so the loop below reads it without the lock.
    receiver.join();
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ids[static_cast<std::size_t>(i)], i);
}

}  // namespace
