#pragma once
#include "multiplayer/transport/BasicDataStore.h"
#include "multiplayer/transport/DataStoreWebHooks.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/NetworkPackage.h"
#include "tests/engine/net/HttpTestSupport.h"
#include "tests/multiplayer/transport/CodecTestSupport.h"
#include "tests/support/DataStoreStandIn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::MP::Testing {

// One side of a session: a codec wired as the library wires it (its data store and web hooks), on a
// fake codec clock, whose quick send hands each non-empty packet to `sent`.
struct Peer {
    explicit Peer(const std::string& dataStoreUrl) {
        codec.BigPackageByteLength = 300;
        codec.DataStoreUrl = dataStoreUrl;
        store = BasicDataStore::Create(codec);
        codec.DataStore = store;
        BindDataStoreWebHooks(codec);
        codec.SendThePackageQuickly = [this] { Send(); };
        codec.CommandBegin();
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    // What the transport's quick send does: finish, hand over, begin the next packet.
    void Send() {
        if (codec.CommandCount() > 0) {
            const auto bytes = codec.CommandFinish(false);
            sent.emplace_back(bytes.begin(), bytes.end());
        }
        codec.CommandBegin();
    }
    // The packets sent so far, taken.
    std::vector<std::uint8_t> TakeSent() {
        std::vector<std::uint8_t> run;
        for (const auto& packet : sent) run.insert(run.end(), packet.begin(), packet.end());
        sent.clear();
        return run;
    }

    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    NetworkPackage codec{clock};
    std::shared_ptr<BasicDataStore> store;
    std::vector<std::vector<std::uint8_t>> sent;
};

// A fresh engine trusting the test CA, short data-store transfers, and this thread as the
// library's main thread (posted steps run at once).
class DataStoreTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        Settings::SetOverride("multiplayer.dataStore.transferSeconds", "1");
        MainThreadQueue::SetMainThreadId(MainThreadQueue::CurrentThreadId());
    }
    void TearDown() override {
        (void)MainThreadQueue::Drain();
        MainThreadQueue::SetMainThreadId(0);
        HttpTest::TearDown();
    }
    // Runs frames (and the library's queue) until done() holds.
    template <class Done>
    static bool Until(Done done) {
        return RunFramesUntil([&] {
            (void)MainThreadQueue::Drain();
            return done();
        });
    }
    // Runs frames for a while, for checks that something does not happen.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            (void)MainThreadQueue::Drain();
            Engine::Tick(0.016f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // A text too long for a packet of the peers' 300-byte limit.
    static std::string Oversize(char c = 'x') { return std::string(600, c); }
};

inline std::vector<std::string> Names(const std::vector<Delivered>& delivered) {
    std::vector<std::string> names;
    for (const auto& d : delivered) names.push_back(d.command);
    return names;
}

}  // namespace Orvex::MP::Testing
