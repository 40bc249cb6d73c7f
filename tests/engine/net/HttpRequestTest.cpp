#include "engine/net/HttpRequest.h"

#include <gtest/gtest.h>

#include "tests/engine/net/HttpTestSupport.h"

using Leaf = TestCertificates::Leaf;

TEST_F(HttpTest, GetReturnsStatusHeadersAndBodyInALaterFrame) {
    TestHttpServer server(Leaf::Localhost);
    ASSERT_TRUE(server.Running());
    TestHttpServer::Route route;
    route.body = "hello trucks";
    route.headers = {{"X-Depot", "north"}, {"additionalData", "{\"textureWidth\":4}"}};
    server.Set("/status", route);

    auto request = Get(server.Url("/status"));
    int calls = 0;
    request->Send([&](HttpRequest&) { ++calls; });
    EXPECT_FALSE(request->Done()) << "a completion must never run inside Send";
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(RunFramesUntil([&] { return request->Done(); }));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Body(), "hello trucks");
    ASSERT_NE(request->ResponseHeaders().Find("x-depot"), nullptr) << "lookup ignores case";
    EXPECT_EQ(*request->ResponseHeaders().Find("X-DEPOT"), "north");
    EXPECT_EQ(*request->ResponseHeaders().Find("additionaldata"), "{\"textureWidth\":4}");
}
