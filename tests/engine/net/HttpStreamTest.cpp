#include "engine/net/HttpStream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/engine/net/HttpTestSupport.h"
#include "tests/support/StreamStandIn.h"

namespace {
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Adds a streaming server to the HTTP fixture. The base SetUp has to run first, since it prepares
// the settings and engine state that the tests share.
class HttpStreamTest : public HttpTest {
protected:
    void SetUp() override {
        HttpTest::SetUp();
        ASSERT_TRUE(streams.Running());
    }

    // Reads whatever arrives for `seconds`; returns the byte count.
    static std::size_t Drain(HttpStream& stream, double seconds) {
        // Keeps going for the full time even after the stream has ended or failed, so a caller can
        // use it to let a limit pass. Each Read waits up to 20 ms for data, and the total can
        // overrun by about one such wait.
        std::size_t total = 0;
        char bytes[4096];
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) total += stream.Read(bytes, 20ms);
        return total;
    }

    // The test framework builds a new fixture for each test, so no stream state carries over from
    // one to the next.
    StreamStandIn streams;
};

TEST_F(HttpStreamTest, StatusAndHeadersArriveBeforeTheBody) {
    // The slow stream sends its headers, then nothing for 1.5 s (within this stall limit).
    Settings::SetOverride("net.http.stallSeconds", "3");
    HttpStream stream(streams.Url("/slow/440.mp3", true));
    ASSERT_TRUE(stream.Start());
    // 1200 ms is shorter than the 1.5 s pause before the body, so Open can be reached through the
    // headers alone.
    ASSERT_EQ(stream.WaitForResponse(1200ms), HttpStream::State::Open) << "the headers did not come first";
    EXPECT_EQ(stream.Status(), 200);
    // Keeps its own headers object, because the pointer that Find returns must stay valid for the
    // checks below.
    const HttpHeaders headers = stream.Headers();
    const std::string* type = headers.Find("content-type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(*type, "audio/mpeg");
    EXPECT_EQ(stream.Buffered(), 0u);
    // The body begins about 1.5 s after the headers, so two seconds of reading are enough to see
    // it start.
    EXPECT_GT(Drain(stream, 2.0), 4000u) << "the body never followed the headers";
    EXPECT_FALSE(stream.Start()) << "a stream starts once";
}

TEST_F(HttpStreamTest, FailuresEndTheStreamWithTheirStatus) {
    struct Case {
        std::string url;
        NetStatus status;
        const char* why;
    };
    const Case cases[] = {
        {streams.Url("/missing"), NetStatus::HttpError, "a 404 is no stream"},
        {"ftp://127.0.0.1/radio.mp3", NetStatus::InvalidArgument, "only http and https"},
        {"http://127.0.0.1:1/radio.mp3", NetStatus::ConnectionRefused, "nobody listens"},
        {"https://localhost:" + streams.Base().substr(streams.Base().rfind(':') + 1) + "/tone/440.mp3",
         NetStatus::TlsFailed, "https to a plain server"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        HttpStream stream(c.url);
        // Start succeeds even for the ftp address; the refusal shows in the state and Result, as
        // with the other failures.
        ASSERT_TRUE(stream.Start());
        EXPECT_EQ(stream.WaitForResponse(5s), HttpStream::State::Failed);
        EXPECT_EQ(stream.Result().status, c.status) << stream.Result().message;
        char byte = 0;
        EXPECT_EQ(stream.Read({&byte, 1}, 10ms), 0u)
            << "a failed stream gives no body, not even an error page";
    }
}

TEST_F(HttpStreamTest, PausesWhileTheBufferIsFullAndGoesOnAsItDrains) {
    // 4 KiB holds a quarter second of the 128 kbit/s tone; nobody reads for 1.5 s, past the stall limit.
    HttpStream stream(streams.Url("/tone/440.mp3"), 4096);
    ASSERT_TRUE(stream.Start());
    ASSERT_EQ(stream.WaitForResponse(3s), HttpStream::State::Open);
    std::this_thread::sleep_for(1500ms);
    // libcurl can hand over up to CURL_MAX_WRITE_SIZE bytes in one write, so the buffer may pass
    // its limit by one such piece before the transfer pauses.
    EXPECT_LE(stream.Buffered(), 4096u + CURL_MAX_WRITE_SIZE) << "the buffer grew past its bound";
    EXPECT_EQ(stream.GetState(), HttpStream::State::Open) << "a paused stream must not count as stalled";
    // Draining resumes it: a second of reading gets about a second of the stream (16000 bytes).
    EXPECT_GT(Drain(stream, 1.0), 8000u);
    EXPECT_EQ(stream.GetState(), HttpStream::State::Open);
}

TEST_F(HttpStreamTest, AShortBodyEndsAndReadsToTheLastByte) {
    HttpStream stream(streams.Url("/short.mp3", true));
    ASSERT_TRUE(stream.Start());
    const std::size_t total = Drain(stream, 1.5);
    EXPECT_EQ(stream.GetState(), HttpStream::State::Ended);
    EXPECT_TRUE(stream.Result().Ok());
    // Paced at 16000 bytes a second, 1.5 s of reading would give 24000 bytes; passing 30000 shows
    // that the whole body came, including what was still buffered at the end.
    EXPECT_GT(total, 30000u);  // two seconds at 16000 bytes a second
}

TEST_F(HttpStreamTest, RedirectsFollowTheRequestRules) {
    TestHttpServer front(TestCertificates::Leaf::Localhost);
    ASSERT_TRUE(front.Running());
    TestHttpServer::Route toSecure;
    // The front server speaks https, so this target keeps the scheme while the one for /plain
    // steps down to http.
    toSecure.redirectTo = streams.Url("/short.mp3", true);
    front.Set("/secure", toSecure);
    TestHttpServer::Route toPlain;
    toPlain.redirectTo = streams.Url("/short.mp3");
    front.Set("/plain", toPlain);

    HttpStream followed(front.Url("/secure"));
    ASSERT_TRUE(followed.Start());
    // A short body can have ended by the time the wait looks: that is an answered stream too.
    const HttpStream::State answered = followed.WaitForResponse(3s);
    ASSERT_TRUE(answered == HttpStream::State::Open || answered == HttpStream::State::Ended)
        << followed.Result().message;
    EXPECT_EQ(followed.Status(), 200);
    EXPECT_GT(Drain(followed, 1.0), 30000u) << "the redirect's target is the stream";

    // Same front server and same file as above; the scheme of the target is what makes this one
    // fail.
    HttpStream refused(front.Url("/plain"));
    ASSERT_TRUE(refused.Start());
    EXPECT_EQ(refused.WaitForResponse(3s), HttpStream::State::Failed);
    EXPECT_EQ(refused.Result().status, NetStatus::RedirectRefused) << "never from https to http";
}

TEST_F(HttpStreamTest, AStalledServerFailsAfterTheStallLimit) {
    HttpStream stream(streams.Url("/stall"));
    ASSERT_TRUE(stream.Start());
    // The headers do arrive, so the failure below comes from the body going silent and not from a
    // missing answer.
    ASSERT_EQ(stream.WaitForResponse(3s), HttpStream::State::Open);
    // Keeps reading well past the fixture's 1 s stall limit. Reading matters: a full buffer would
    // pause the transfer, and a paused stream does not count as stalled.
    Drain(stream, 3.0);
    EXPECT_EQ(stream.GetState(), HttpStream::State::Failed);
    EXPECT_EQ(stream.Result().status, NetStatus::TimedOut);
}

TEST_F(HttpStreamTest, CancelAndDestructionEndTheTransfer) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "cancelled");
        auto stream = std::make_unique<HttpStream>(streams.Url("/tone/440.mp3"));
        ASSERT_TRUE(stream->Start());
        // Waiting for Open makes sure that a live transfer is being ended, not one that has yet to
        // connect.
        ASSERT_EQ(stream->WaitForResponse(3s), HttpStream::State::Open);
        if (destroy) {
            stream.reset();
        } else {
            stream->Cancel();
            // The state changes within the Cancel call itself; no frame or wait comes between.
            EXPECT_EQ(stream->GetState(), HttpStream::State::Cancelled);
            char byte = 0;
            EXPECT_EQ(stream->Read({&byte, 1}, 10ms), 0u);
        }
        // A destroyed stream has no state left to ask for, so both cases are judged by what the
        // worker still holds.
        EXPECT_TRUE(WorkerIdle()) << "the worker still carries the transfer";
    }
}

}  // namespace
