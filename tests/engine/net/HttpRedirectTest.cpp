/*
 * Checks which redirects the client follows, what it carries along and where it stops. Routes
 * built by RedirectTo and Answer form short chains on local servers, and the servers' own records
 * of requests show what really went over the wire. A followed redirect is judged by its final body
 * and by the headers that arrived there. A refused one is judged by RedirectRefused, an empty body
 * and the number of requests the server saw.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/engine/net/HttpTestSupport.h"

using Leaf = TestCertificates::Leaf;
using Route = TestHttpServer::Route;

namespace {

Route RedirectTo(const std::string& target) {
    Route route;
    route.redirectTo = target;
    return route;
}

Route Answer(const std::string& body) {
    Route route;
    route.body = body;
    return route;
}

bool HasHeader(const TestHttpServer::Request& request, const std::string& name) {
    for (const auto& [key, value] : request.headers) {
        if (HttpHeaders::NamesEqual(key, name)) return true;
    }
    return false;
}

}  // namespace

TEST_F(HttpTest, ARedirectOnTheSameHostIsFollowedWithTheCallersHeaders) {
    TestHttpServer server(Leaf::Localhost);
    // The target has no host, so it must be resolved against the first address, and its query ends
    // in an empty value that has to arrive unchanged.
    server.Set("/old", RedirectTo("/new?list="));
    server.Set("/new", Answer("moved here"));
    auto request = Get(server.Url("/old"));
    request->AddHeader("hash", "player-hash");
    SendAndWait(*request);
    ASSERT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Body(), "moved here");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Entry 0 is the request for /old; entry 1 is the one the client made by following the
    // redirect.
    EXPECT_EQ(requests[1].path, "/new");
    EXPECT_EQ(requests[1].query, "list=");
    EXPECT_TRUE(HasHeader(requests[1], "hash"));
}

TEST_F(HttpTest, ARedirectToAnotherHostGetsNoneOfTheCallersHeaders) {
    TestHttpServer first(Leaf::Localhost);
    TestHttpServer second(Leaf::Wildcard);
    // Maps store.fleet.test at the second server's port to 127.0.0.1. The redirect then leads to
    // another host name although both servers run on this machine.
    Settings::SetOverride("net.http.resolve",
                          "store.fleet.test:" + std::to_string(second.Port()) + ":127.0.0.1");
    first.Set("/texture", RedirectTo(second.Url("/blob", "store.fleet.test")));
    second.Set("/blob", Answer("pixels"));
    auto request = Get(first.Url("/texture"));
    request->AddHeader("hash", "reconnection-hash");
    request->AddHeader("GameName", "Truck Game");
    SendAndWait(*request);
    ASSERT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Body(), "pixels");
    const auto requests = second.Requests();
    // Must hold before requests[0] is read, and it proves that the missing headers belong to a
    // request that did arrive.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(HasHeader(requests[0], "hash"));
    EXPECT_FALSE(HasHeader(requests[0], "GameName"));
}

TEST_F(HttpTest, RedirectsTheClientDoesNotFollowFail) {
    TestHttpServer server(Leaf::Localhost);
    // Without a certificate leaf this server speaks plain http, which makes it the target for the
    // step down from https.
    TestHttpServer plain(std::nullopt);
    plain.Set("/clear", Answer("clear text"));
    server.Set("/downgrade", RedirectTo(plain.Url("/clear")));
    server.Set("/file", RedirectTo("file:///etc/passwd"));
    server.Set("/loop", RedirectTo("/loop"));
    server.Set("/post", RedirectTo("/elsewhere"));
    // The target exists and would answer, so a client that followed the redirect after a POST
    // would succeed and be noticed.
    server.Set("/elsewhere", Answer("should not be reached"));

    struct Case {
        const char* path;
        HttpRequest::Method method;
        std::size_t requestsSeen;  // by the https server
        const char* why;
    };
    const Case cases[] = {
        {"/downgrade", HttpRequest::Method::Get, 1, "never from https to http"},
        {"/file", HttpRequest::Method::Get, 1, "never to a file"},
        {"/loop", HttpRequest::Method::Get, 6, "the first request and five redirects, then it stops"},
        {"/post", HttpRequest::Method::Post, 1, "a POST answered with a redirect fails"},
    };
    // RequestCount runs on through the cases, so each one is measured from the count before it:
    // the totals are 1, 2, 8 and 9, which gives 1, 1, 6 and 1.
    std::size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        HttpRequest request(c.method, server.Url(c.path));
        SendAndWait(request);
        EXPECT_EQ(request.Result().status, NetStatus::RedirectRefused) << request.Result().message;
        EXPECT_EQ(request.Body(), "");
        EXPECT_EQ(server.RequestCount() - before, c.requestsSeen);
        before = server.RequestCount();
    }
    // The refusal has to come before the plain server is contacted; following the redirect and
    // then discarding the answer would leave a count here.
    EXPECT_EQ(plain.RequestCount(), 0u);
}

TEST_F(HttpTest, TheRedirectLimitComesFromTheSettings) {
    // With a limit of 1, starting at /a needs two redirects to reach /c and fails, while starting
    // at /b needs one and succeeds. Both sides of the limit use the same chain.
    Settings::SetOverride("net.http.maxRedirects", "1");
    TestHttpServer server(Leaf::Localhost);
    server.Set("/a", RedirectTo("/b"));
    server.Set("/b", RedirectTo("/c"));
    server.Set("/c", Answer("c"));
    auto twice = Get(server.Url("/a"));
    SendAndWait(*twice);
    EXPECT_EQ(twice->Result().status, NetStatus::RedirectRefused);
    auto once = Get(server.Url("/b"));
    SendAndWait(*once);
    EXPECT_TRUE(once->Succeeded()) << once->Result().message;
}
