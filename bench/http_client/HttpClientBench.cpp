/*
 * Times batches of GETs over TLS through the engine's HttpRequest beside the same transfers on a
 * bare libcurl multi loop, with one local test server answering both. Each benchmark takes its URL
 * from Server(), which on its first call also puts the server's CA file into the settings, and
 * passes it on with a request count and a window. Both loops refill that window as transfers
 * finish and report items and bytes per second, so the pairs can be read side by side.
 */
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/net/CurlHandles.h"
#include "engine/net/HttpRequest.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestHttpServer.h"

namespace {

constexpr int SequentialRequests = 1000;
constexpr int ParallelRequests = 200;
constexpr int ParallelSlots = 16;  // the client's default net.http.maxTransfers

// One server for the whole run, keeping connections alive as a real one does.
TestHttpServer& Server() {
    static TestHttpServer server = [] {
        Settings::LoadFromText("{}");
        Settings::SetOverride("net.tls.caFile", TestCertificates::Shared().CaFile());
        return TestHttpServer(TestCertificates::Leaf::Localhost, false, 30);
    }();
    // A run-once hook: the initialiser adds the two routes on the first call, and later benchmarks
    // find them already set.
    static const bool routes = [] {
        TestHttpServer::Route small;
        small.body = std::string(1024, 's');
        server.Set("/1k", small);
        TestHttpServer::Route large;
        large.body = std::string(16 * 1024, 'l');
        server.Set("/16k", large);
        return true;
    }();
    (void)routes;
    return server;
}

// Sends `count` requests, `inFlight` at a time, running frames back to back until all are done.
void EngineRequests(benchmark::State& state, const std::string& url, int count, int inFlight) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<HttpRequest>> requests;
        int sent = 0;
        int done = 0;
        while (done < count) {
            // sent - done is the number in flight. A window of 1 gives strictly one request after
            // another; a window equal to count sends everything before the first frame.
            while (sent < count && sent - done < inFlight) {
                requests.push_back(std::make_unique<HttpRequest>(HttpRequest::Method::Get, url));
                requests.back()->Send([&](HttpRequest& request) {
                    bytes += request.Body().size();
                    // A failed request still counts as done below, otherwise the outer loop would
                    // never reach count.
                    if (!request.Succeeded()) state.SkipWithError("a request failed");
                    ++done;
                });
                ++sent;
            }
            Engine::Tick(0.0f);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

std::size_t CountBytes(char*, std::size_t size, std::size_t count, void* total) {
    *static_cast<std::size_t*>(total) += size * count;
    // libcurl takes a smaller return value as a write error and ends the transfer, so the full
    // size is returned though nothing is stored.
    return size * count;
}

// The same transfers on a bare libcurl multi loop: same options, no worker, no engine.
void BareRequests(benchmark::State& state, const std::string& url, int count, int inFlight) {
    // Made once, outside the iterations, because the multi handle holds the connection cache: the
    // easy handles are new in each pass but can reuse open connections.
    CurlMulti multi = MakeCurlMulti();
    curl_multi_setopt(multi.get(), CURLMOPT_MAX_TOTAL_CONNECTIONS, static_cast<long>(inFlight));
    const std::string caFile = TestCertificates::Shared().CaFile();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<CurlEasy> handles;
        for (int i = 0; i < count; ++i) {
            CurlEasy easy = MakeCurlEasy();
            curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
            curl_easy_setopt(easy.get(), CURLOPT_CAINFO, caFile.c_str());
            curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(easy.get(), CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &CountBytes);
            curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &bytes);
            handles.push_back(std::move(easy));
        }
        int added = 0;
        int done = 0;
        while (done < count) {
            while (added < count && added - done < inFlight)
                curl_multi_add_handle(multi.get(), handles[added++].get());
            int running = 0;
            curl_multi_perform(multi.get(), &running);
            int left = 0;
            bool finished = false;
            while (CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                // The result is read before the removal, since the message is no longer valid once
                // its handle has been removed.
                if (message->data.result != CURLE_OK) state.SkipWithError("a transfer failed");
                curl_multi_remove_handle(multi.get(), message->easy_handle);
                ++done;
                finished = true;
            }
            // Waits only when nothing finished, as a finished transfer leaves a slot to refill
            // first. The wait ends on socket activity or after 100 ms.
            if (!finished) curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void EngineSequential1KiB(benchmark::State& state) {
    EngineRequests(state, Server().Url("/1k"), SequentialRequests, 1);
}
void BareSequential1KiB(benchmark::State& state) {
    BareRequests(state, Server().Url("/1k"), SequentialRequests, 1);
}
void EngineParallel16KiB(benchmark::State& state) {
    // All 200 are handed over before the first frame, so keeping to the transfer limit is the
    // client's work here, while the bare loop does it with its own window of 16.
    EngineRequests(state, Server().Url("/16k"), ParallelRequests, ParallelRequests);
}
void BareParallel16KiB(benchmark::State& state) {
    BareRequests(state, Server().Url("/16k"), ParallelRequests, ParallelSlots);
}

}  // namespace

// Wall time is used because waiting for the server, and work done on other threads, would not show
// in the CPU time of the benchmark's own thread.
BENCHMARK(BareSequential1KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineSequential1KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BareParallel16KiB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EngineParallel16KiB)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
