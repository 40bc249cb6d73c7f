/*
 * Checks a request from Send to its answer, and the exact bytes it puts on the wire. Where the
 * answer matters, a TestHttpServer serves routes; where the request's own bytes matter, a
 * RawTestListener records them over plain http so that they can be compared as text. Completion
 * needs frames: Send returns first, and running frames later marks the request done and calls the
 * callback. The remaining tests cover error statuses, upload progress and an IPv6 server.
 */
#include "engine/net/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/RawTestListener.h"

using Leaf = TestCertificates::Leaf;
using Route = TestHttpServer::Route;

TEST_F(HttpTest, GetReturnsStatusHeadersAndBodyInALaterFrame) {
    TestHttpServer server(Leaf::Localhost);
    ASSERT_TRUE(server.Running());
    Route route;
    route.body = "hello trucks";
    route.headers = {{"X-Depot", "north"}, {"additionalData", "{\"textureWidth\":4}"}};
    server.Set("/status", route);

    auto request = Get(server.Url("/status"));
    int calls = 0;
    request->Send([&](HttpRequest&) { ++calls; });
    EXPECT_FALSE(request->Done()) << "a completion must never run inside Send";
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(RunFramesUntil([&] { return request->Done(); }));
    // Exactly one call: the counter would also show a callback that ran twice.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(request->Body(), "hello trucks");
    // Find returns null for a missing header, so this has to hold before the results are
    // dereferenced below.
    ASSERT_NE(request->ResponseHeaders().Find("x-depot"), nullptr) << "lookup ignores case";
    EXPECT_EQ(*request->ResponseHeaders().Find("X-DEPOT"), "north");
    EXPECT_EQ(*request->ResponseHeaders().Find("additionaldata"), "{\"textureWidth\":4}");
    EXPECT_FALSE(request->Send()) << "a request is sent once";
}

TEST_F(HttpTest, AnEmptyBodyWith200IsASuccess) {
    TestHttpServer server(Leaf::Localhost);
    // A default Route answers 200 with an empty body; an empty body alone must not be taken for a
    // failure.
    server.Set("/empty", Route{});
    auto request = Get(server.Url("/empty"));
    SendAndWait(*request);
    EXPECT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Body(), "");
}

TEST_F(HttpTest, StatusesOtherThan2xxFailWithTheStatusLineAndNoBody) {
    struct Case {
        int status;
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {404, "/missing", "HTTP 404 Not Found"},
        {500, "/broken", "HTTP 500 Internal Server Error"},
        {503, "/busy", "HTTP 503 Service Unavailable"},
    };
    // No route is set for /missing, so the 404 is the server's own answer to an unknown path.
    TestHttpServer server(Leaf::Localhost);
    Route broken;
    broken.status = 500;
    // A body really is sent with the 500, so the empty Body below shows that the client drops it.
    broken.body = "stack trace the player must not see";
    server.Set("/broken", broken);
    Route busy;
    busy.status = 503;
    server.Set("/busy", busy);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto request = Get(server.Url(c.path));
        SendAndWait(*request);
        EXPECT_FALSE(request->Succeeded());
        EXPECT_EQ(request->Result().status, NetStatus::HttpError);
        EXPECT_EQ(request->Result().message, c.text);
        EXPECT_EQ(request->Status(), c.status);
        EXPECT_EQ(request->Body(), "");
    }
}

TEST_F(HttpTest, SendsTheCallersHeadersInOrderAndRawBodiesByteForByte) {
    RawTestListener listener(RawTestListener::Mode::RecordHttp, "ok");
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port());
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end: 3 bytes, 7 characters of JSON and 4 of line ends make 14.
    const std::string binary("\x00\x01\xff{\"a\":1}\r\n\r\n", 14);

    HttpRequest post(HttpRequest::Method::Post, url + "/upload");
    post.AddHeader("hash", "AB12");
    post.AddHeader("gameName", "Truck Game");
    post.AddHeader("additionalData", "e30=");
    post.SetBody(binary);
    SendAndWait(post);
    EXPECT_TRUE(post.Succeeded()) << post.Result().message;
    EXPECT_EQ(post.Body(), "ok");

    HttpRequest typed(HttpRequest::Method::Post, url + "/latencyTest");
    typed.AddHeader("Content-Type", "application/json");
    typed.SetBody("{}");
    SendAndWait(typed);

    HttpRequest empty(HttpRequest::Method::Post, url + "/ping");
    SendAndWait(empty);

    const auto requests = listener.Requests();
    // Each request was waited for before the next was sent, so the recorded order is post, typed,
    // empty.
    ASSERT_EQ(requests.size(), 3u);
    const std::string& raw = requests[0];
    EXPECT_EQ(raw.rfind("POST /upload HTTP/1.1\r\n", 0), 0u) << raw;
    // The line breaks around each header tie the match to a whole line with the caller's spelling,
    // and the positions found are then compared to prove the order.
    const auto hash = raw.find("\r\nhash: AB12\r\n");
    const auto name = raw.find("\r\ngameName: Truck Game\r\n");
    const auto data = raw.find("\r\nadditionalData: e30=\r\n");
    ASSERT_NE(hash, std::string::npos) << raw;
    ASSERT_NE(name, std::string::npos) << raw;
    ASSERT_NE(data, std::string::npos) << raw;
    EXPECT_LT(hash, name);
    EXPECT_LT(name, data);
    EXPECT_NE(raw.find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos)
        << "a raw body without the caller's type goes as octet-stream";
    // An Expect: 100-continue header tells the server that the client may hold the body back until
    // an interim answer comes.
    EXPECT_EQ(raw.find("Expect:"), std::string::npos);
    // Guards the subtraction below, which would wrap around if the recording were shorter than the
    // body.
    ASSERT_GE(raw.size(), binary.size());
    // Compares the tail of the recording, because the body itself contains a blank line and a
    // search for the end of the headers from the back would land inside it.
    EXPECT_EQ(raw.substr(raw.size() - binary.size()), binary);

    EXPECT_NE(requests[1].find("\r\nContent-Type: application/json\r\n"), std::string::npos) << requests[1];
    EXPECT_EQ(requests[1].find("octet-stream"), std::string::npos) << "the caller's type is the only one";
    EXPECT_NE(requests[2].find("\r\nContent-Type: application/octet-stream\r\n"), std::string::npos)
        << "an empty POST is a raw body too: " << requests[2];
    // The length must be stated even when it is zero, so that the server knows no body follows.
    EXPECT_NE(requests[2].find("\r\nContent-Length: 0\r\n"), std::string::npos) << requests[2];
}

TEST_F(HttpTest, MultipartFormPartsCarryNameFileNameTypeAndExactBytes) {
    RawTestListener listener(RawTestListener::Mode::RecordHttp, "{\"status\":true}");
    HttpRequest upload(HttpRequest::Method::Post,
                       "http://127.0.0.1:" + std::to_string(listener.Port()) + "/upload");
    // The explicit length of 10 keeps the two zero bytes at the end; they show that a part is not
    // cut at a zero.
    const std::string png("\x89PNG\r\n\x1a\n\x00\x00", 10);
    // The fields are name, data, file name and type. This part leaves the type empty and must go
    // out as octet-stream; the next has no file name and must carry no filename attribute.
    upload.AddFormPart({"0CC175B9C0F1B6A831C399E269772661", png, "skin.png", ""});
    upload.AddFormPart({"note", "plain text", "", "text/plain"});
    SendAndWait(upload);
    ASSERT_TRUE(upload.Succeeded()) << upload.Result().message;

    const auto requests = listener.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::string& raw = requests[0];
    const std::string marker = "Content-Type: multipart/form-data; boundary=";
    const auto at = raw.find(marker);
    ASSERT_NE(at, std::string::npos) << raw;
    // The boundary is chosen by the client, so it is read from the header: it runs from the end of
    // the marker to the end of the line. With at = 100, a marker of 44 characters and the line end
    // at 174, it starts at 144 and is 174 - 100 - 44 = 30 long.
    const std::string boundary = raw.substr(at + marker.size(), raw.find("\r\n", at) - at - marker.size());
    const std::string expected = "--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"0CC175B9C0F1B6A831C399E269772661\"; "
                                 "filename=\"skin.png\"\r\n"
                                 "Content-Type: application/octet-stream\r\n\r\n" +
                                 png + "\r\n--" + boundary + "\r\n" +
                                 "Content-Disposition: form-data; name=\"note\"\r\n"
                                 "Content-Type: text/plain\r\n\r\n"
                                 "plain text\r\n--" +
                                 boundary + "--\r\n";
    const auto body = raw.find("\r\n\r\n");
    ASSERT_NE(body, std::string::npos);
    // The first blank line ends the request's headers, and 4 skips its characters. Comparing the
    // whole rest also catches stray bytes before, between or after the parts.
    EXPECT_EQ(raw.substr(body + 4), expected);
}

TEST_F(HttpTest, UploadProgressRisesToOne) {
    TestHttpServer server(Leaf::Localhost);
    server.Set("/upload", Route{});
    HttpRequest upload(HttpRequest::Method::Post, server.Url("/upload"));
    // 2 << 20 is 2097152 bytes, a body large enough to give the progress a chance to show values
    // between 0 and 1.
    upload.AddFormPart({"hash", std::string(2 << 20, 'p'), "skin.jpg", ""});
    EXPECT_EQ(upload.UploadProgress(), 0.0f);
    ASSERT_TRUE(upload.Send());
    float last = 0.0f;
    bool monotonic = true;
    // The result of the wait is not checked here: if it runs out, the Succeeded check below fails.
    RunFramesUntil([&] {
        const float now = upload.UploadProgress();
        // Once false, monotonic stays false, so a single step back or a value above 1 at some
        // sample is remembered to the end.
        monotonic = monotonic && now >= last && now <= 1.0f;
        last = now;
        return upload.Done();
    });
    ASSERT_TRUE(upload.Succeeded()) << upload.Result().message;
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(upload.UploadProgress(), 1.0f);
    ASSERT_EQ(server.RequestCount(), 1u);
}

TEST_F(HttpTest, ReachesAnIpv6Server) {
    TestHttpServer server(Leaf::Localhost, true);
    // A machine that cannot open the IPv6 listener stops here instead of failing later with a
    // connection error.
    ASSERT_TRUE(server.Running());
    Route route;
    route.body = "over six";
    server.Set("/status", route);
    auto request = Get(server.Url("/status"));
    SendAndWait(*request);
    EXPECT_TRUE(request->Succeeded()) << request->Result().message;
    EXPECT_EQ(request->Body(), "over six");
}
