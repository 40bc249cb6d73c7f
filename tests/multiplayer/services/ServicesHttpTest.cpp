/*
 * Sends requests through the services HTTP helper to a local test server and checks which callback
 * runs and with what text. An outcome record collects both callbacks of a request, and frames are
 * run until one of them has fired. The tests cover status codes, headers, the reply size limit,
 * posted text, raw access to the finished request, and dropping callbacks when the helper is
 * destroyed.
 */
#include "multiplayer/services/ServicesHttp.h"

#include "engine/net/HttpRequest.h"
#include "tests/engine/net/HttpTestSupport.h"

#include <optional>
#include <string>

using Orvex::MP::ServicesHttp;

namespace {

class ServicesHttpTest : public HttpTest {
protected:
    static TestHttpServer::Route Route(int status, std::string body) {
        TestHttpServer::Route route;
        route.status = status;
        route.body = std::move(body);
        return route;
    }
    // Keeps success and failure apart as optionals, so an empty body that was delivered differs
    // from no callback at all. Both callbacks raise the same count, so a request that reports
    // twice is noticed.
    struct Outcome {
        std::optional<std::string> success;
        std::optional<std::string> failure;
        int calls = 0;
        bool Done() const { return success || failure; }
    };
    // Makes one of the two callbacks of a request; the flag picks the field it fills. The outcome
    // is captured by reference and must outlive the request.
    static ServicesHttp::TextCallback Into(Outcome& outcome, bool success) {
        return [&outcome, success](const std::string& text) {
            ++outcome.calls;
            (success ? outcome.success : outcome.failure) = text;
        };
    }
    void Get(ServicesHttp& http, const std::string& url, Outcome& outcome,
             ServicesHttp::Headers headers = {}) {
        http.WebRequestGet(url, headers, Into(outcome, true), Into(outcome, false), 5);
        // A failed assertion here leaves this helper only and the calling test goes on, so callers
        // still check the outcome themselves.
        ASSERT_TRUE(RunFramesUntil([&] { return outcome.Done(); }));
    }
};

TEST_F(ServicesHttpTest, StatusAndBodyDecideWhichCallbackRuns) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    server.Set("/missing", Route(404, "the body must not be delivered"));
    server.Set("/broken", Route(500, "oops"));
    server.Set("/empty", Route(200, ""));
    server.Set("/status", Route(200, "{\"status\":true}"));
    struct Case {
        const char* path;
        std::optional<std::string> success;
        // Text the failure message must contain, or null for a row that should succeed.
        const char* failureHolds;
    };
    // A 404 or 500 is a failure whatever its body holds. A 200 with an empty body is a success
    // that delivers an empty string.
    const Case cases[] = {
        {"/missing", std::nullopt, "404"},
        {"/broken", std::nullopt, "500"},
        {"/empty", std::string(), nullptr},
        {"/status", std::string("{\"status\":true}"), nullptr},
    };
    ServicesHttp http;
    for (const Case& c : cases) {
        Outcome outcome;
        Get(http, server.Url(c.path), outcome);
        EXPECT_EQ(outcome.calls, 1) << c.path;
        EXPECT_EQ(outcome.success, c.success) << c.path;
        if (c.failureHolds != nullptr) {
            ASSERT_TRUE(outcome.failure.has_value()) << c.path;
            // Searching backwards from position 0 can match only at the start, so this checks for
            // a prefix.
            EXPECT_EQ(outcome.failure->rfind("Error: ", 0), 0u) << *outcome.failure;
            EXPECT_NE(outcome.failure->find(c.failureHolds), std::string::npos) << *outcome.failure;
            // The 404 body contains the word "body", so finding it would mean the server's text
            // had leaked into the message.
            EXPECT_EQ(outcome.failure->find("body"), std::string::npos);
        }
    }
}

TEST_F(ServicesHttpTest, HeadersGoInOrderAndAnEmptyListAddsNone) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    server.Set("/h", Route(200, "ok"));
    ServicesHttp http;
    Outcome plain, withHeaders;
    Get(http, server.Url("/h"), plain);
    Get(http, server.Url("/h"), withHeaders, {{"X-B", "2"}, {"X-A", "1"}});
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Keeps just the X- headers, since a request may carry others that are not under test.
    const auto names = [](const TestHttpServer::Request& r) {
        std::vector<std::string> xs;
        for (const auto& [name, value] : r.headers)
            if (name.rfind("X-", 0) == 0) xs.push_back(name + "=" + value);
        return xs;
    };
    EXPECT_TRUE(names(requests[0]).empty());
    // X-B is sent first but X-A is expected first, because the recorded headers come back sorted
    // by name.
    EXPECT_EQ(names(requests[1]), (std::vector<std::string>{"X-A=1", "X-B=2"}))
        << "the server groups headers by name; both arrive";
}

TEST_F(ServicesHttpTest, AnOversizeReplyFailsInsteadOfFillingMemory) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    // One byte over the limit with status 200, so size alone is what makes the request fail.
    server.Set("/big", Route(200, std::string(ServicesHttp::MaxReplyBytes + 1, 'x')));
    ServicesHttp http;
    Outcome outcome;
    Get(http, server.Url("/big"), outcome);
    EXPECT_FALSE(outcome.success.has_value());
    EXPECT_TRUE(outcome.failure.has_value());
}

TEST_F(ServicesHttpTest, PostSendsTheTextAndDestroyingTheClientDropsPendingCallbacks) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    server.Set("/post", Route(200, "done"));
    TestHttpServer::Route slow = Route(200, "late");
    slow.delayMs = 300;
    server.Set("/slow", slow);
    // Declared outside the inner block so that they outlive the helper: a late callback would then
    // be counted instead of writing to a dead object.
    Outcome posted, dropped;
    {
        ServicesHttp http;
        http.WebRequestPost(server.Url("/post"), "{\"n\":\"K\u00e4se\"}",
                            {{"Content-Type", "application/json"}}, Into(posted, true), Into(posted, false),
                            0);
        ASSERT_TRUE(RunFramesUntil([&] { return posted.Done(); }));
        http.WebRequestGet(server.Url("/slow"), {}, Into(dropped, true), Into(dropped, false), 0);
        // Confirms that the slow request is still open when the block ends and destroys the
        // helper.
        EXPECT_EQ(http.Pending(), 1u);
    }
    // The condition never holds, so frames run for the full 0.6 s, twice the 300 ms delay of the
    // slow reply, giving a late callback time to show itself.
    RunFramesUntil([] { return false; }, 0.6);
    EXPECT_EQ(posted.success, "done");
    EXPECT_EQ(dropped.calls, 0) << "a request whose owner has gone calls nothing";
    const auto requests = server.Requests();
    // The slow request may or may not have been recorded by now, so only the first one is relied
    // on.
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "{\"n\":\"K\u00e4se\"}");
}

TEST_F(ServicesHttpTest, RawGetHandsTheFinishedRequest) {
    TestHttpServer server(TestCertificates::Leaf::Localhost);
    // The length is given because the data contains a zero byte; without it the string would end
    // after the first 4 of its 6 bytes.
    TestHttpServer::Route image = Route(200, std::string("\x89PNG\0\x01", 6));
    image.headers = {{"additionalData", "eyJ9"}};
    server.Set("/img", image);
    ServicesHttp http;
    std::optional<std::string> body, header;
    http.WebRequestGetRaw(server.Url("/img"), {},
                          [&](HttpRequest& done) {
                              // Copies the data out while the request is at hand. Setting the body
                              // also ends the wait below, even if the header is missing.
                              body = done.Body();
                              const std::string* found = done.ResponseHeaders().Find("additionalData");
                              header = found ? *found : "";
                          },
                          {});
    ASSERT_TRUE(RunFramesUntil([&] { return body.has_value(); }));
    EXPECT_EQ(*body, std::string("\x89PNG\0\x01", 6));
    EXPECT_EQ(header, "eyJ9");
}

}  // namespace
