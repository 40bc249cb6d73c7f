/*
 * Serves test radio streams from two loopback servers, one plain and one TLS, that share one Impl.
 * Each server has a listening thread and a pool of workers; a worker runs Handle, which records
 * the path and either sets a finished body or installs a provider that keeps producing bytes.
 * Providers occupy their worker until the client leaves or `stopping` is set, so the destructor
 * sets that flag before it stops and joins the servers.
 */
#include "tests/support/StreamStandIn.h"

#include "tests/support/Mp3ToneEncoder.h"
#include "tests/support/TestCertificates.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;
// How far the audio sent may run ahead of the clock before the sender waits.
constexpr double LeadSeconds = 0.5;
constexpr double SlowSilenceSeconds = 1.5;

bool WaitFor(const std::atomic<bool>& stopping, double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (!stopping && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return !stopping;
}

// The frequency of "/tone/440.mp3": 0 when the name is not a frequency.
double FrequencyOf(const std::string& name) {
    const std::string suffix = ".mp3";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0.0;
    const std::string number = name.substr(0, name.size() - suffix.size());
    try {
        // stod stops at the first character it can't use, so `used` must cover the whole name:
        // "440" uses 3 of 3 and passes, "44x0" uses 2 of 4 and gives 0. Text without a number
        // makes stod throw, which also ends as 0.
        std::size_t used = 0;
        const double hz = std::stod(number, &used);
        return used == number.size() && hz > 0 && hz < 20000 ? hz : 0.0;
    } catch (...) {
        return 0.0;
    }
}
}  // namespace

struct StreamStandIn::Impl {
    std::unique_ptr<httplib::Server> plain;
    std::unique_ptr<httplib::SSLServer> secure;
    std::thread plainThread;
    std::thread secureThread;
    int plainPort = -1;
    int securePort = -1;
    std::atomic<bool> stopping{false};
    // Each provider raises this once when it starts and lowers it on the way out.
    std::atomic<int> streaming{0};
    // Guards `requests` only; the flag and the counter are atomic.
    mutable std::mutex lock;
    std::vector<std::string> requests;

    // Sends an endless tone at its playing rate, after `silenceSeconds` without a byte.
    void Tone(httplib::Response& response, double hz, double silenceSeconds) {
        // httplib calls the provider again and again, one chunk per call. The encoder and start
        // time sit behind shared pointers so that they last between calls and copies of the lambda
        // share them.
        response.set_chunked_content_provider(
            "audio/mpeg",
            [this, hz, silenceSeconds, encoder = std::make_shared<Mp3ToneEncoder>(hz),
             start = std::make_shared<Clock::time_point>()](std::size_t, httplib::DataSink& sink) {
                // A zero start time marks the first call. The clock is set only after the silence,
                // or the silent time would count as playing time and be made up in a burst.
                if (*start == Clock::time_point{}) {
                    ++streaming;
                    // Every exit with false first takes this stream off the count; false also
                    // makes httplib drop the connection.
                    if (!WaitFor(stopping, silenceSeconds)) return --streaming, false;
                    *start = Clock::now();
                }
                // With 2.0 s encoded and 1.2 s played, the stream is 0.8 s ahead and waits 0.3 s
                // to get back to the 0.5 s lead.
                const double ahead =
                    encoder->SecondsEncoded() - std::chrono::duration<double>(Clock::now() - *start).count();
                if (ahead > LeadSeconds && !WaitFor(stopping, ahead - LeadSeconds)) return --streaming, false;
                const std::string bytes = encoder->Encode(Mp3ToneEncoder::FrameSamples * 4);
                // The write fails once the client has gone, which is how an endless stream
                // normally ends.
                if (stopping || !sink.write(bytes.data(), bytes.size())) return --streaming, false;
                return true;
            });
    }

    void Noise(httplib::Response& response) {
        std::string bytes = Mp3ToneEncoder::Tone(440.0, 1.0);
        // The fixed seed gives the same noise on every run.
        std::mt19937 random(7);
        const std::size_t good = bytes.size();
        // 48000 bytes are three seconds at 128 kbit/s, or 16000 bytes a second.
        bytes.resize(good + 48000);
        for (std::size_t i = good; i < bytes.size(); ++i) bytes[i] = static_cast<char>(random() & 0xFF);
        response.set_content(bytes, "audio/mpeg");
    }

    void Stall(httplib::Response& response) {
        response.set_chunked_content_provider("audio/mpeg", [this](std::size_t, httplib::DataSink& sink) {
            ++streaming;
            while (!stopping && sink.is_writable())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            --streaming;
            return false;
        });
    }

    void Handle(const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard guard(lock);
            requests.push_back(request.path);
        }
        const std::string& path = request.path;
        // Both prefixes are six characters long. A name that is no usable frequency, such as
        // "/tone/abc.mp3", falls through to the 404.
        if (path.rfind("/tone/", 0) == 0 && FrequencyOf(path.substr(6)) > 0)
            return Tone(response, FrequencyOf(path.substr(6)), 0.0);
        if (path.rfind("/slow/", 0) == 0 && FrequencyOf(path.substr(6)) > 0)
            return Tone(response, FrequencyOf(path.substr(6)), SlowSilenceSeconds);
        if (path == "/short.mp3") return response.set_content(Mp3ToneEncoder::Tone(440.0, 2.0), "audio/mpeg");
        if (path == "/noise.mp3") return Noise(response);
        if (path == "/text") {
            std::string page;
            for (int i = 0; i < 200; ++i) page += "This is a page of text, not a radio stream. ";
            return response.set_content(page, "text/plain");
        }
        if (path == "/stall") return Stall(response);
        response.status = 404;
        response.set_content("not found", "text/plain");
    }

    template <class Server>
    int Serve(Server& server, std::thread& thread) {
        if (!server.is_valid()) return -1;
        // An open stream holds a worker thread, so at most 32 run at once on each server.
        server.new_task_queue = [] { return new httplib::ThreadPool(32); };
        server.set_keep_alive_max_count(1);
        server.set_tcp_nodelay(true);
        server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Handle(request, response);
        });
        const int port = server.bind_to_any_port("127.0.0.1");
        if (port <= 0) return -1;
        // The port is bound before the thread starts, so it is known here. The wait below matters
        // because a stop before the server runs has no effect, and the join would then hang.
        thread = std::thread([&server] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return port;
    }
};

StreamStandIn::StreamStandIn() : impl(std::make_unique<Impl>()) {
    const auto& leaf = TestCertificates::Shared().Get(TestCertificates::Leaf::Localhost);
    impl->plain = std::make_unique<httplib::Server>();
    impl->secure = std::make_unique<httplib::SSLServer>(leaf.certificateFile.c_str(), leaf.keyFile.c_str());
    impl->plainPort = impl->Serve(*impl->plain, impl->plainThread);
    impl->securePort = impl->Serve(*impl->secure, impl->secureThread);
}

StreamStandIn::~StreamStandIn() {
    // Must precede the joins: the providers end only when they see this flag or lose their client.
    impl->stopping = true;
    impl->plain->stop();
    impl->secure->stop();
    if (impl->plainThread.joinable()) impl->plainThread.join();
    if (impl->secureThread.joinable()) impl->secureThread.join();
}

bool StreamStandIn::Running() const {
    return impl->plainPort > 0 && impl->securePort > 0;
}

std::string StreamStandIn::Base(bool tls) const {
    return tls ? "https://127.0.0.1:" + std::to_string(impl->securePort)
               : "http://127.0.0.1:" + std::to_string(impl->plainPort);
}

std::string StreamStandIn::Url(const std::string& path, bool tls) const {
    return Base(tls) + path;
}

std::vector<std::string> StreamStandIn::Requests() const {
    std::lock_guard guard(impl->lock);
    return impl->requests;
}

int StreamStandIn::Streaming() const {
    return impl->streaming.load();
}
