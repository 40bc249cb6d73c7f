/*
 * Checks what becomes of a transfer when its request is cancelled, destroyed or swept away by an
 * engine reset, and how transfers share the worker. A completion crosses threads: the worker
 * finishes the transfer and queues it on MainThread, and a later Engine::Tick runs the callback.
 * The tests drop a request at different points on that path, then tick a few more frames to show
 * that no callback gets through. The rest cover a callback that frees its own request, a stalled
 * transfer beside a fast one, the transfer limit, and a send straight after a reset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/runtime/MainThread.h"
#include "tests/engine/net/HttpTestSupport.h"

using Leaf = TestCertificates::Leaf;
using Route = TestHttpServer::Route;

namespace {

// Keeps a transfer waiting for its answer: 5000 ms is far longer than the tests here need to drop
// it or to finish another one beside it.
Route Stalled() {
    Route route;
    route.delayMs = 5000;  // the server's stop cuts it short
    return route;
}

}  // namespace

TEST_F(HttpTest, EveryWayToDropATransferMidWayCallsNothingAndLeavesNothing) {
    enum class Drop { Cancel, Destroy, EngineReset };
    struct Case {
        Drop drop;
        const char* why;
    };
    const Case cases[] = {
        {Drop::Cancel, "Cancel"},
        {Drop::Destroy, "destroying the request"},
        {Drop::EngineReset, "an engine reset"},
    };
    TestHttpServer server(Leaf::Localhost);
    server.Set("/stalled", Stalled());
    Route endless;
    endless.endless = true;
    server.Set("/endless", endless);
    for (const auto& c : cases) {
        // The two paths catch the transfer in different phases: /stalled has sent no answer yet,
        // /endless is in the middle of its body.
        for (const char* path : {"/stalled", "/endless"}) {
            SCOPED_TRACE(std::string(c.why) + " during " + path);
            // The server's count grows over all six passes, so each pass compares with its own
            // starting value.
            const std::size_t before = server.RequestCount();
            auto request = Get(server.Url(path));
            bool called = false;
            ASSERT_TRUE(request->Send([&called](HttpRequest&) { called = true; }));
            // Waits until the server has seen the request; dropping it earlier would test a
            // transfer that had not reached the network.
            ASSERT_TRUE(RunFramesUntil([&] { return server.RequestCount() > before; }));
            if (c.drop == Drop::Cancel) request->Cancel();
            if (c.drop == Drop::Destroy) request.reset();
            if (c.drop == Drop::EngineReset) Engine::Reset();
            EXPECT_TRUE(WorkerIdle()) << "the transfer is gone from the worker";
            // Gives a completion that was wrongly left in the queue five frames in which to show
            // itself.
            for (int frame = 0; frame < 5; ++frame) Engine::Tick(0.016f);
            EXPECT_FALSE(called);
            // After Destroy the pointer is null. In the other two cases the request lives on and
            // must be neither done nor sending.
            if (request) {
                EXPECT_FALSE(request->Done());
                EXPECT_FALSE(request->Sending());
            }
        }
    }
}

TEST_F(HttpTest, ACompletionAlreadyQueuedIsDroppedByCancelAndReset) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/fast", Route{});
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "cancel");
        auto request = Get(server.Url("/fast"));
        bool called = false;
        ASSERT_TRUE(request->Send([&called](HttpRequest&) { called = true; }));
        // Wait for the worker to finish without running frames, so the completion sits in the queue.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (MainThread::PendingCount() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Separates a completion that really is queued from a wait that ran out after ten seconds;
        // without one the check below would prove nothing.
        ASSERT_GT(MainThread::PendingCount(), 0u);
        if (reset) {
            // The worker has already finished here, so the reset has to remove the queued
            // completion itself, not just stop a transfer.
            Engine::Reset();
        } else {
            request->Cancel();
        }
        for (int frame = 0; frame < 3; ++frame) Engine::Tick(0.016f);
        EXPECT_FALSE(called);
    }
}

TEST_F(HttpTest, ACompletionMayDestroyItsOwnRequest) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/fast", Route{});
    auto request = Get(server.Url("/fast"));
    int status = 0;
    ASSERT_TRUE(request->Send([&](HttpRequest& finished) {
        // Status has to be read before the reset: finished refers to the object that request owns
        // and dangles afterwards.
        status = static_cast<int>(finished.Status());
        request.reset();  // the routines release their request inside the callback
    }));
    // Watches the pointer, not Done(), because the callback leaves request null.
    ASSERT_TRUE(RunFramesUntil([&] { return request == nullptr; }));
    EXPECT_EQ(status, 200);
}

TEST_F(HttpTest, AStalledServerHoldsOnlyItsOwnTransfer) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/stalled", Stalled());
    server.Set("/fast", Route{});
    auto slow = Get(server.Url("/stalled"));
    ASSERT_TRUE(slow->Send());
    // Makes sure the slow request is already at the server before the fast one starts, so the two
    // really overlap.
    ASSERT_TRUE(RunFramesUntil([&] { return server.RequestCount() == 1; }));
    auto fast = Get(server.Url("/fast"));
    SendAndWait(*fast);
    EXPECT_TRUE(fast->Succeeded()) << fast->Result().message;
    EXPECT_TRUE(slow->Sending()) << "the fast transfer finished first";
}

TEST_F(HttpTest, TransfersPastTheLimitWaitInOrder) {
    Settings::SetOverride("net.http.maxTransfers", "1");
    TestHttpServer server(Leaf::Localhost);
    Route late;
    // With more than one slot /b and /c would overtake this 100 ms answer, and the order check
    // would fail.
    late.delayMs = 100;
    server.Set("/a", late);
    server.Set("/b", Route{});
    server.Set("/c", Route{});
    std::vector<std::string> order;
    std::vector<std::unique_ptr<HttpRequest>> requests;
    for (const char* path : {"/a", "/b", "/c"}) {
        // The vector keeps the requests alive until they complete, since destroying one drops its
        // transfer. The list order is declared before it and so outlives the callbacks that write
        // to it.
        requests.push_back(Get(server.Url(path)));
        requests.back()->Send([&order, path](HttpRequest&) { order.push_back(path); });
    }
    ASSERT_TRUE(RunFramesUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string>{"/a", "/b", "/c"}))
        << "with one slot the slow first transfer holds the others back, in order";
}

TEST_F(HttpTest, ARequestSentRightAfterAResetStillCompletes) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/fast", Route{});
    // Holds the worker inside a certificate check, so the reset's cancel-all and the next request
    // reach it together.
    auto entered = std::make_shared<std::atomic<bool>>(false);
    // Both flags are atomic because the worker and the test thread share them, and the check
    // captures the pointers by value, so the flags live as long as the check does.
    auto release = std::make_shared<std::atomic<bool>>(false);
    auto held = Get(server.Url("/fast"));
    held->SetCertificateCheck([entered, release](const std::string&) {
        *entered = true;
        while (!*release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    bool heldCalled = false;
    ASSERT_TRUE(held->Send([&heldCalled](HttpRequest&) { heldCalled = true; }));
    ASSERT_TRUE(RunFramesUntil([&] { return entered->load(); }));
    Engine::Reset();
    auto next = Get(server.Url("/fast"));
    // Sent while the worker is still held. Setting release before this line would let the worker
    // handle the cancel first, and the two would no longer arrive together.
    ASSERT_TRUE(next->Send());
    *release = true;
    ASSERT_TRUE(RunFramesUntil([&] { return next->Done(); })) << "the reset must not drop a later request";
    EXPECT_TRUE(next->Succeeded()) << next->Result().message;
    EXPECT_FALSE(heldCalled);
}
