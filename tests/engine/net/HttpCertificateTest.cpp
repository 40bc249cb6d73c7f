/*
 * Sends requests to local test servers and checks which certificates let a transfer go ahead.
 * Standard verification of the chain, dates and host name comes first; then a check set on the
 * request, if there is one, is given the served leaf as DER. Over TLS, a refusal at either stage
 * ends in TlsFailed before the server has received a request. Setting overrides decide which CA is
 * trusted and where the made-up host names lead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "engine/net/CertificateInfo.h"
#include "tests/engine/net/HttpTestSupport.h"

using Leaf = TestCertificates::Leaf;

TEST_F(HttpTest, CertificatesThatFailStandardVerificationAreRefused) {
    struct Case {
        Leaf leaf;
        const char* why;
    };
    const Case cases[] = {
        {Leaf::Expired, "expired"},
        {Leaf::SelfSigned, "self-signed"},
        {Leaf::Untrusted, "issued by an untrusted CA"},
        {Leaf::OtherHost, "issued for another host"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new server for each case presents that case's leaf and starts its request count from
        // 0.
        TestHttpServer server(c.leaf);
        server.Set("/status", TestHttpServer::Route{});
        auto request = Get(server.Url("/status"));
        SendAndWait(*request);
        EXPECT_EQ(request->Result().status, NetStatus::TlsFailed) << request->Result().message;
        EXPECT_EQ(server.RequestCount(), 0u) << "nothing is sent over an unverified connection";
    }
}

TEST_F(HttpTest, TheTestCaIsUntrustedWithoutTheSetting) {
    // Other tests get through with this same Localhost leaf, so it is this setting that makes the
    // test CA trusted.
    Settings::SetOverride("net.tls.caFile", "");
    TestHttpServer server(Leaf::Localhost);
    server.Set("/status", TestHttpServer::Route{});
    auto request = Get(server.Url("/status"));
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TlsFailed) << request->Result().message;
}

TEST_F(HttpTest, AWildcardNameMatchesOneLabelBelowItsDomainOnly) {
    TestHttpServer server(Leaf::Wildcard);
    server.Set("/status", TestHttpServer::Route{});
    const std::string port = std::to_string(server.Port());
    // Each entry reads host:port:address and sends a made-up name to the local server. The port is
    // known only once the server runs, so the text is built here.
    Settings::SetOverride("net.http.resolve", "eu.fleet.test:" + port + ":127.0.0.1,fleet.test:" + port +
                                                  ":127.0.0.1,a.eu.fleet.test:" + port + ":127.0.0.1");
    struct Case {
        const char* host;
        bool accepted;
    };
    // The leaf names *.fleet.test, where the star stands for exactly one label: "eu" fits, the
    // bare domain has none, and "a.eu" has two.
    const Case cases[] = {{"eu.fleet.test", true}, {"fleet.test", false}, {"a.eu.fleet.test", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        auto request = Get(server.Url("/status", c.host));
        SendAndWait(*request);
        EXPECT_EQ(request->Succeeded(), c.accepted) << request->Result().message;
        if (!c.accepted) {
            EXPECT_EQ(request->Result().status, NetStatus::TlsFailed);
        }
    }
}

TEST_F(HttpTest, TheCertificateCheckSeesTheServedLeafOnEveryRequest) {
    TestHttpServer server(Leaf::Localhost, false, 2);  // keeps connections alive
    server.Set("/status", TestHttpServer::Route{});
    for (int plain = 0; plain < 3; ++plain) {
        auto request = Get(server.Url("/status"));
        SendAndWait(*request);
        ASSERT_TRUE(request->Succeeded()) << request->Result().message;
    }
    EXPECT_EQ(server.Connections(), 1) << "unchecked requests share a kept-alive connection";

    // The check runs on a worker, so it shares ownership of what it writes to; the counter is
    // atomic because it is changed there and read here.
    auto seen = std::make_shared<std::string>();
    auto calls = std::make_shared<std::atomic<int>>(0);
    // A resumed TLS session does not present the certificate again, so each probe needs a full
    // handshake for its check to have something to look at.
    for (int probe = 0; probe < 3; ++probe) {
        auto request = Get(server.Url("/status"));
        request->SetCertificateCheck([seen, calls](const std::string& der) {
            *seen = der;  // the request waits for the worker, so the test reads it after completion
            ++*calls;
            return true;
        });
        SendAndWait(*request);
        EXPECT_TRUE(request->Succeeded()) << request->Result().message;
    }
    EXPECT_EQ(calls->load(), 3) << "a checked request never reuses a connection or TLS session";
    // One connection shared by the three plain requests plus one for each of the three probes.
    EXPECT_EQ(server.Connections(), 4);
    EXPECT_EQ(*seen, TestCertificates::Shared().Get(Leaf::Localhost).der);
    const auto info = CertificateInfo::FromDer(*seen);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->commonName, "localhost");
}

TEST_F(HttpTest, ACertificateCheckThatRefusesFailsTheTransferBeforeTheRequest) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/status", TestHttpServer::Route{});
    auto request = Get(server.Url("/status"));
    request->SetCertificateCheck([](const std::string&) { return false; });
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TlsFailed) << request->Result().message;
    // The leaf itself is valid here, so a count of 0 shows that the check's answer is awaited
    // before the request goes out.
    EXPECT_EQ(server.RequestCount(), 0u);

    // Over clear text there is no certificate to check, so the check cannot pass.
    TestHttpServer plain(std::nullopt);
    plain.Set("/status", TestHttpServer::Route{});
    auto clear = Get(plain.Url("/status"));
    bool called = false;
    // The assignment both records the call and returns true, so the failure below cannot come from
    // the check's own answer.
    clear->SetCertificateCheck([&called](const std::string&) { return called = true; });
    SendAndWait(*clear);
    EXPECT_EQ(clear->Result().status, NetStatus::TlsFailed);
    EXPECT_FALSE(called);
}

TEST_F(HttpTest, TheCheckRunsOnlyAfterTheStandardVerificationPassed) {
    TestHttpServer server(Leaf::SelfSigned);
    server.Set("/status", TestHttpServer::Route{});
    auto request = Get(server.Url("/status"));
    auto calls = std::make_shared<std::atomic<int>>(0);
    // This check would accept anything, so both the failure and the count of 0 must come from the
    // verification before it.
    request->SetCertificateCheck([calls](const std::string&) {
        ++*calls;
        return true;
    });
    SendAndWait(*request);
    EXPECT_EQ(request->Result().status, NetStatus::TlsFailed);
    EXPECT_EQ(calls->load(), 0) << "a check cannot accept what the chain verification refused";
}
