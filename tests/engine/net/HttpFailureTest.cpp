/*
 * Drives requests into failure against local test servers and raw listeners, and checks which
 * NetStatus each one ends with. A test prepares the failing peer, builds the request with Get,
 * sets the request's limits before sending, runs frames until it is done, then reads Result and
 * Body. Limits come both from the request's own setters and from Settings overrides, so a test has
 * to know which of them expires or fills first. The last test is the counterpart: a body one byte
 * under its cap must succeed without outgrowing it.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/RawTestListener.h"

using Leaf = TestCertificates::Leaf;
using Route = TestHttpServer::Route;

TEST_F(HttpTest, ARefusedPortFailsAsRefused) {
    RawTestListener refused(RawTestListener::Mode::Refused);
    auto request = Get("https://127.0.0.1:" + std::to_string(refused.Port()) + "/status");
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::ConnectionRefused) << request->Result().message;
    // Status stays 0 because no HTTP answer ever arrived.
    EXPECT_EQ(request->Status(), 0);
}

TEST_F(HttpTest, ABodyCutMidWayFailsAndKeepsNothing) {
    TestHttpServer server(Leaf::Localhost);
    Route cut;
    cut.body = std::string(64 * 1024, 'c');
    // The body breaks off after 1000 of its 65536 bytes, so the client has data in hand when the
    // connection ends; the empty Body below shows that this part is dropped.
    cut.cutAfter = 1000;
    server.Set("/cut", cut);
    auto request = Get(server.Url("/cut"));
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::ConnectionClosed) << request->Result().message;
    EXPECT_EQ(request->Body(), "");
}

TEST_F(HttpTest, ADripBelowOneBytePerSecondPastTheStallLimitTimesOut) {
    TestHttpServer server(Leaf::Localhost);
    Route slow;
    slow.body = "0123456789";
    // One byte every 2500 ms is 0.4 bytes a second. The ten bytes would take over 20 seconds, so
    // the transfer is alive but too slow.
    slow.dripBytes = 1;
    slow.dripIntervalMs = 2500;  // past the 1 s stall limit the fixture sets
    server.Set("/slow", slow);
    auto request = Get(server.Url("/slow"));
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TimedOut) << request->Result().message;
}

TEST_F(HttpTest, AnAnswerPastTheRequestsTimeLimitTimesOut) {
    TestHttpServer server(Leaf::Localhost);
    Route late;
    late.delayMs = 3000;
    server.Set("/late", late);
    auto request = Get(server.Url("/late"));
    // 0.2 s lies under both the server's 3 s delay and the fixture's 1 s stall limit, so the
    // request's own limit is the first to expire.
    request->SetTimeLimitSeconds(0.2f);
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TimedOut) << request->Result().message;
}

TEST_F(HttpTest, AServerSilentInTheTlsHandshakeTimesOutAtTheConnectLimit) {
    Settings::SetOverride("net.http.connectTimeoutSeconds", "0.3");
    Settings::SetOverride("net.http.stallSeconds", "30");  // the connect limit alone must end it
    RawTestListener silent(RawTestListener::Mode::Silent);
    auto request = Get("https://127.0.0.1:" + std::to_string(silent.Port()) + "/status");
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TimedOut) << request->Result().message;
    // One accepted connection shows that TCP connected and the wait was in the handshake, and that
    // the client did not try again.
    EXPECT_EQ(silent.Connections(), 1);
}

TEST_F(HttpTest, BodiesPastTheCapFailAsTooLarge) {
    TestHttpServer server(Leaf::Localhost);
    Route endless;
    endless.endless = true;
    server.Set("/endless", endless);
    Route declared;
    // 300 KiB is 307200 bytes, over the 131072 that both the request cap and the setting use
    // below.
    declared.body = std::string(300 * 1024, 'd');
    server.Set("/declared", declared);

    struct Case {
        const char* path;
        const char* why;
        bool settingCap;
    };
    const Case cases[] = {
        {"/endless", "an endless chunked body is cut at the request's cap", false},
        {"/declared", "a declared length over the request's cap is refused", false},
        {"/endless", "the setting caps a request that asks for nothing less", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The override stays in force for the rest of the test, so this case has to come last:
        // earlier it would also cap the requests meant to test their own limit.
        if (c.settingCap) Settings::SetOverride("net.http.maxResponseBytes", "131072");
        auto request = Get(server.Url(c.path));
        if (!c.settingCap) request->SetMaxResponseBytes(128 * 1024);
        SendAndWait(*request);
        EXPECT_EQ(request->Result().status, NetStatus::TooLarge) << request->Result().message;
        EXPECT_EQ(request->Body(), "") << "nothing of an oversize body is kept";
    }
    // The 1 GiB it asks for would admit the 307200 byte body, so a TooLarge here can come from the
    // setting's 131072 alone.
    auto underCap = Get(server.Url("/declared"));
    underCap->SetMaxResponseBytes(1 << 30);  // asks for more than the setting allows: the setting wins
    SendAndWait(*underCap);
    EXPECT_EQ(underCap->Result().status, NetStatus::TooLarge);
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetchedAndOthersFailBeforeAnyIo) {
    // Besides foreign schemes, the list holds an address with no scheme, one with no host and one
    // with a space in the host.
    const char* addresses[] = {
        "file:///etc/passwd", "ftp://127.0.0.1/readme", "gopher://127.0.0.1/", "/relative/path",
        "https://",           "http://exa mple.com/"};
    for (const char* address : addresses) {
        SCOPED_TRACE(address);
        auto request = Get(address);
        bool called = false;
        // Send accepts even a bad address and returns true; the refusal arrives through the
        // callback and Result, like a network failure.
        ASSERT_TRUE(request->Send([&](HttpRequest&) { called = true; }));
        EXPECT_FALSE(called) << "even a refusal completes in a later frame";
        ASSERT_TRUE(RunFramesUntil([&] { return request->Done(); }));
        EXPECT_TRUE(called);
        EXPECT_EQ(request->Result().status, NetStatus::InvalidArgument) << request->Result().message;
        EXPECT_EQ(request->Body(), "");
    }
}

TEST_F(HttpTest, ABodyJustUnderTheCapNeverHoldsMoreMemoryThanTheCap) {
    TestHttpServer server(Leaf::Localhost);
    constexpr std::size_t Cap = 100000;
    Route nearly;
    nearly.body = std::string(Cap - 1, 'n');
    server.Set("/nearly", nearly);
    auto request = Get(server.Url("/nearly"));
    request->SetMaxResponseBytes(Cap);
    SendAndWait(*request);
    ASSERT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Body().size(), Cap - 1);
    // Checks capacity, not size: a buffer doubling from 65536 would reach 131072 and pass the cap
    // of 100000 although it holds 99999 bytes.
    EXPECT_LE(request->Body().capacity(), Cap) << "growth by doubling stops at the cap";
}
