// The codec's writer and reader halves on their own and at the same time on two threads.
#include "multiplayer/transport/NetworkPackage.h"

#include "CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Orvex::MP {
namespace {

using namespace Testing;

TEST(CodecHalves, WriterAndReaderWorkApartWithTheirOwnSettings) {
    auto clock = std::make_shared<FakeClock>();
    NetworkPackageSettings sending, receiving;
    sending.Info = "Sender";
    receiving.Info = "Receiver";
    NetworkPackageWriter writer(sending, clock, std::make_shared<ScriptedBytes>());
    NetworkPackageReader reader(receiving, clock);

    writer.CommandAdd("Truck-Speed", 42, 88.5f);
    writer.CommandAdd("Player-Name", 0, std::string("Driver"));
    const auto got = ReadRun(reader, Bytes(writer.CommandFinish(true)));
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].command, "Truck-Speed");
    EXPECT_EQ(got[0].objectId, 42);
    EXPECT_EQ(std::get<float>(got[0].data), 88.5f);
    EXPECT_EQ(got[1].command, "Player-Name");
    EXPECT_EQ(std::get<std::string>(got[1].data), "Driver");

    // Each half logs under the label of the settings it was given.
    LogCapture log;
    writer.FloatPrecisionSet(9);
    ReadRun(reader, Hex("00 00 00"));
    EXPECT_TRUE(log.Contains("[NetworkPackage Sender] FloatPrecisionSet"));
    EXPECT_TRUE(log.Contains("[NetworkPackage Receiver] framing error"));
}

TEST(CodecHalves, IdFieldCutByThePacketEndDropsThePacketNamingTheField) {
    // Each packet widens one id field to 3 bytes, then ends inside that field of its next command.
    struct Case {
        const char* body;
        const char* reason;
    };
    const Case cases[] = {
        {"01 2A 0D 02 02 10 03 2A 0A 00", "command id runs past the end of the packet"},
        {"01 2A 0D 05 02 10 03 2A 0F 01", "object id runs past the end of the packet"},
        {"01 2A 0D 07 02 10 03 2A 0A 03", "data type id runs past the end of the packet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CodecFixture r;
        LogCapture log;
        const std::vector<std::uint8_t> body = Hex(c.body);
        std::vector<std::uint8_t> packet(body.size() + 3, 0);  // length (under 256), delay 0, body
        packet[0] = static_cast<std::uint8_t>(packet.size());
        std::copy(body.begin(), body.end(), packet.begin() + 3);
        EXPECT_TRUE(ReadRun(*r.codec, packet).empty());
        EXPECT_EQ(log.Errors(), 1);
        EXPECT_TRUE(log.Contains(std::string("dropped a malformed packet: ") + c.reason));
    }
}

// A byte queue between the sending thread and the receiving thread, as a socket would be.
class Pipe {
public:
    void Push(std::vector<std::uint8_t> run) {
        std::lock_guard lock(mutex);
        runs.push_back(std::move(run));
        ready.notify_one();
    }
    // The next run; empty after Close once every run was taken.
    std::vector<std::uint8_t> Pop() {
        std::unique_lock lock(mutex);
        ready.wait(lock, [&] { return !runs.empty() || closed; });
        if (runs.empty()) return {};
        std::vector<std::uint8_t> run = std::move(runs.front());
        runs.pop_front();
        return run;
    }
    void Close() {
        std::lock_guard lock(mutex);
        closed = true;
        ready.notify_one();
    }

private:
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<std::vector<std::uint8_t>> runs;
    bool closed = false;
};

TEST(CodecHalves, OneCodecWritesAndReadsOnTwoThreadsAtOnce) {
    // Codec b reads what a sends on a receive thread while the main thread keeps writing with b.
    constexpr int Packets = 200;
    NetworkPackage a, b;
    Pipe pipe;
    std::vector<std::int32_t> received;
    std::thread receiver([&] {
        for (std::vector<std::uint8_t> run = pipe.Pop(); !run.empty(); run = pipe.Pop()) {
            for (const Delivered& d : ReadRun(b, run)) received.push_back(std::get<std::int32_t>(d.data));
        }
    });
    for (int i = 0; i < Packets; ++i) {
        a.CommandAdd("Lap-Count", 7, static_cast<std::int32_t>(i));
        pipe.Push(Bytes(a.CommandFinish(true)));
        a.CommandBegin();
        b.CommandAdd("Echo", 9, static_cast<std::int32_t>(i));
        EXPECT_FALSE(b.CommandFinish(true).empty());
        b.CommandBegin();
    }
    pipe.Close();
    receiver.join();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(Packets));
    for (int i = 0; i < Packets; ++i) EXPECT_EQ(received[static_cast<std::size_t>(i)], i);
}

}  // namespace
}  // namespace Orvex::MP
