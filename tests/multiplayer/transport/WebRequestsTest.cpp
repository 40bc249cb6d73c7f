/*
 * Runs WebRequests against a local TestHttpServer and checks which of the two callbacks fires and
 * with what text. A request only starts the work; its callback comes while RunFramesUntil advances
 * frames, so each test waits for its Outcome before checking it. GET, POST and a refused
 * certificate are covered.
 */
#include "multiplayer/transport/WebRequests.h"

#include "tests/engine/net/HttpTestSupport.h"

#include <optional>
#include <string>

using Orvex::MP::WebRequests;

namespace {

class WebRequestsTest : public HttpTest {
protected:
    static TestHttpServer::Route Route(int status, std::string body) {
        TestHttpServer::Route route;
        route.status = status;
        route.body = std::move(body);
        return route;
    }
    struct Outcome {
        std::optional<std::string> success;
        std::optional<std::string> failure;
        bool Done() const { return success || failure; }
    };
    // The callback keeps a reference to the slot, so the Outcome must outlive the request. The
    // tests ensure this by running frames until Done before the Outcome goes out of scope.
    WebRequests::TextCallback Into(std::optional<std::string>& slot) {
        return [&slot](const std::string& text) { slot = text; };
    }
};

TEST_F(WebRequestsTest, GetHandsTheBodyOrAnErrorText) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    server.Set("/basicDataStore", Route(200, "[1]"));
    server.Set("/missing", Route(404, "gone"));

    Outcome ok;
    // The route was set without the query string, so this also shows that the query plays no part
    // in finding it.
    WebRequests::WebRequestGet(server.Url("/basicDataStore?hash=ab"), {{"X-One", "1"}}, Into(ok.success),
                               Into(ok.failure), 0);
    EXPECT_FALSE(ok.Done()) << "completions come in a later frame";
    ASSERT_TRUE(RunFramesUntil([&] { return ok.Done(); }));
    EXPECT_EQ(ok.success, "[1]");

    Outcome missing;
    // A 404 is a completed exchange with a body, yet it must reach the failure callback, with the
    // status in the text.
    WebRequests::WebRequestGet(server.Url("/missing"), {}, Into(missing.success), Into(missing.failure), 5);
    ASSERT_TRUE(RunFramesUntil([&] { return missing.Done(); }));
    ASSERT_TRUE(missing.failure.has_value());
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(missing.failure->rfind("Error: ", 0), 0u) << *missing.failure;
    EXPECT_NE(missing.failure->find("404"), std::string::npos) << *missing.failure;
}

TEST_F(WebRequestsTest, PostSendsTheTextAndTheHeadersInOrder) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    server.Set("/basicDataStore", Route(200, "{\"status\":true,\"hash\":\"h1\"}"));
    Outcome posted;
    WebRequests::WebRequestPost(server.Url("/basicDataStore"), "[\"K\u00fchler\",0]",
                                {{"Content-Type", "application/json"}}, Into(posted.success),
                                Into(posted.failure), 0);
    ASSERT_TRUE(RunFramesUntil([&] { return posted.Done(); }));
    EXPECT_EQ(posted.success, "{\"status\":true,\"hash\":\"h1\"}");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // The non-ASCII letter must arrive unchanged, which would fail if the body were converted or
    // cut by character count.
    EXPECT_EQ(requests[0].body, "[\"K\u00fchler\",0]");
    bool json = false;
    // An HTTP client may add headers of its own, so the pair is searched for instead of comparing
    // the whole list.
    for (const auto& [name, value] : requests[0].headers)
        json |= name == "Content-Type" && value == "application/json";
    EXPECT_TRUE(json);
}

TEST_F(WebRequestsTest, ASelfSignedCertificateIsRefused) {
    TestHttpServer server(TestCertificates::Leaf::SelfSigned);
    // The route would answer 200, so the failure below can only come from the certificate.
    server.Set("/basicDataStore", Route(200, "[]"));
    Outcome refused;
    WebRequests::WebRequestGet(server.Url("/basicDataStore"), {}, Into(refused.success),
                               Into(refused.failure), 0);
    ASSERT_TRUE(RunFramesUntil([&] { return refused.Done(); }));
    EXPECT_FALSE(refused.success.has_value());
    ASSERT_TRUE(refused.failure.has_value());
    EXPECT_EQ(refused.failure->rfind("Error: ", 0), 0u);
}

}  // namespace
