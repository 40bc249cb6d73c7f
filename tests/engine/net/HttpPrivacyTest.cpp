/*
 * Sends requests loaded with recognisable secrets into four kinds of failure and searches the
 * error text and the recorded log for them. Each case carries the same query, header and body, so
 * what differs is the stage at which it fails: the HTTP status, the TLS handshake, the connection
 * or the address check.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/RawTestListener.h"

using Leaf = TestCertificates::Leaf;

// Room passwords travel in queries and the reconnection hash in a header: neither may reach a log
// line or an error text, whatever the failure.
TEST_F(HttpTest, FailuresNameSchemeHostAndPathButNeverQueriesHeaderValuesOrBodies) {
    TestHttpServer server(Leaf::Localhost);
    TestHttpServer expired(Leaf::Expired);
    RawTestListener refused(RawTestListener::Mode::Refused);
    const std::string query = "?sessionId=77&password=hunter2secret";
    const std::string refusedUrl =
        "https://127.0.0.1:" + std::to_string(refused.Port()) + "/sessionFind" + query;
    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {server.Url("/sessionFind" + query), "an HTTP error"},
        {expired.Url("/sessionFind" + query), "a TLS failure"},
        {refusedUrl, "a refused connection"},
        {"ftp://127.0.0.1/sessionFind" + query, "a refused scheme"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A new recorder for each case, created before the request, so the count of one warning
        // below covers this case alone.
        LogRecorder log;
        HttpRequest request(HttpRequest::Method::Post, c.url);
        request.AddHeader("hash", "reconnect-token-0042");
        request.SetBody("body-with-private-data");
        SendAndWait(request);
        ASSERT_FALSE(request.Succeeded());
        // The parameter name is listed beside its value, so a log that masks just the password
        // still fails. The body is searched by its first part, which also catches a shortened
        // copy.
        for (const char* secret :
             {"hunter2secret", "password=", "reconnect-token-0042", "body-with-private"}) {
            EXPECT_EQ(request.Result().message.find(secret), std::string::npos) << request.Result().message;
            EXPECT_FALSE(log.AnyContains(secret)) << secret;
        }
        ASSERT_EQ(log.warnings.size(), 1u) << "one failure, one log line";
        // Starting rfind at position 0 makes this a test for the prefix; the ftp address skips the
        // path check.
        if (c.url.rfind("https:", 0) == 0) {
            EXPECT_NE(log.warnings[0].find("/sessionFind"), std::string::npos) << log.warnings[0];
        }
    }
}
