/*
 * Runs a loopback HTTP or HTTPS server whose answers tests choose by path. Set and Handle fill two
 * maps; for each request a pool thread runs Answer, which records the request, looks up a handler
 * or route and builds the reply from it. One mutex guards the maps, the records and the stop flag,
 * because tests and pool threads use them at the same time. The destructor raises the flag and
 * wakes the sleepers before it stops the server and joins its thread.
 */
#include "tests/support/TestHttpServer.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>

struct TestHttpServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    bool tls = false;
    bool ipv6 = false;
    int port = -1;
    mutable std::mutex lock;
    // Signalled with `stopping`, so a delayed answer can be cut short.
    std::condition_variable stopped;
    bool stopping = false;
    std::map<std::string, Route> routes;
    std::map<std::string, Handler> handlers;
    std::vector<Request> requests;
    std::set<std::string> remotePorts;  // one per connection: loopback has one remote address

    // Sleeps up to `ms`; false once the server stops.
    bool Pause(int ms) {
        // wait_for returns the predicate's value: still false after a full wait, true on a stop.
        // The mutex is released while waiting, so other requests go on.
        std::unique_lock guard(lock);
        return !stopped.wait_for(guard, std::chrono::milliseconds(ms), [this] { return stopping; });
    }
    bool Stopping() {
        std::lock_guard guard(lock);
        return stopping;
    }

    Request Record(const httplib::Request& request) {
        Request copy;
        copy.method = request.method;
        copy.path = request.path;
        // The query is taken from the raw target and so keeps its percent-encoding: "/a?x=1" has
        // its mark at 2 and gives "x=1".
        const auto mark = request.target.find('?');
        if (mark != std::string::npos) copy.query = request.target.substr(mark + 1);
        for (const auto& [name, value] : request.headers) {
            // httplib adds these four entries itself; the client never sent them.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
                name == "LOCAL_PORT")
                continue;
            copy.headers.emplace_back(name, value);
        }
        copy.body = request.body;
        std::lock_guard guard(lock);
        // A second request on a kept-alive connection comes from the same port and adds nothing to
        // the set.
        remotePorts.insert(request.get_header_value("REMOTE_PORT"));
        requests.push_back(copy);
        return copy;
    }

    void Answer(const httplib::Request& request, httplib::Response& response) {
        // Recording comes before the lookup, so requests that end in a 404 are counted too.
        const Request recorded = Record(request);
        std::optional<Route> found;
        Handler handler;
        {
            std::lock_guard guard(lock);
            // A handler wins over a route set for the same path.
            if (const auto it = handlers.find(request.path); it != handlers.end()) {
                // Copied so that it can run after the lock is released. A handler may then call
                // Set or Requests on this server, which would deadlock under the lock.
                handler = it->second;
            } else if (const auto route = routes.find(request.path); route != routes.end()) {
                found = route->second;
            }
        }
        if (handler) found = handler(recorded);
        if (!found) {
            response.status = 404;
            return;
        }
        const Route route = *found;
        if (route.delayMs > 0 && !Pause(route.delayMs)) return;
        response.status = route.status;
        for (const auto& [name, value] : route.headers) response.set_header(name, value);
        if (!route.redirectTo.empty()) {
            // A status that is no redirect gives way to 302: 200 becomes 302, while 307 stays.
            if (route.status < 300 || route.status >= 400) response.status = 302;
            response.set_header("Location", route.redirectTo);
        }
        // The body's form is chosen in this order: endless, then dripped or cut, then plain.
        // Status and headers set above apply to each.
        if (route.endless) {
            response.set_chunked_content_provider("application/octet-stream",
                                                  [this](std::size_t, httplib::DataSink& sink) {
                                                      static const std::string block(16 * 1024, 'x');
                                                      // The check before each 16 KiB block ends the
                                                      // transfer on a stop, even if the client would read
                                                      // for ever.
                                                      if (Stopping()) return false;
                                                      return sink.write(block.data(), block.size());
                                                  });
            return;
        }
        if (route.dripBytes > 0 || route.cutAfter != std::string::npos) {
            // The provider runs after this function has returned, so it captures its own copy of
            // the body.
            const std::string body = route.body;
            // Without a drip size, the body goes out in one piece up to the cut.
            const std::size_t piece = route.dripBytes > 0 ? route.dripBytes : body.size();
            // The full size is still announced. A body of 1000 with a cut at 300 and pieces of 100
            // sends at offsets 0, 100 and 200, then stops at 300. Without a cut the limit is 1000,
            // and httplib stops asking once all of it is sent.
            const std::size_t limit = std::min(route.cutAfter, body.size());
            response.set_content_provider(
                body.size(), "application/octet-stream",
                [this, body, piece, limit, interval = route.dripIntervalMs](std::size_t offset, std::size_t,
                                                                            httplib::DataSink& sink) {
                    if (offset >= limit) return false;  // the cut: the connection closes short of the length
                    // The first piece goes out at once; the interval lies between pieces.
                    if (offset > 0 && interval > 0 && !Pause(interval)) return false;
                    const std::size_t count = std::min(piece, limit - offset);
                    return sink.write(body.data() + offset, count);
                });
            return;
        }
        response.set_content(route.body, "application/octet-stream");
    }
};

TestHttpServer::TestHttpServer(std::optional<TestCertificates::Leaf> leaf, bool ipv6, int keepAliveSeconds,
                               int port)
    : impl(std::make_unique<Impl>()) {
    impl->ipv6 = ipv6;
    if (leaf) {
        const auto& files = TestCertificates::Shared().Get(*leaf);
        impl->server =
            std::make_unique<httplib::SSLServer>(files.certificateFile.c_str(), files.keyFile.c_str());
        impl->tls = true;
    } else {
        impl->server = std::make_unique<httplib::Server>();
    }
    httplib::Server& server = *impl->server;
    // With an unusable certificate or key, the port stays -1 and no thread starts, so Running is
    // false.
    if (!server.is_valid()) return;
    // Every kept-alive connection holds a thread of the pool, so the pool outnumbers the client's transfers.
    server.new_task_queue = [] { return new httplib::ThreadPool(128); };
    if (keepAliveSeconds > 0) {
        // High enough that only the idle timeout closes a connection in practice.
        server.set_keep_alive_max_count(100000);
        server.set_keep_alive_timeout(keepAliveSeconds);
    } else {
        // "Connection: close" on every answer: no client can race an idle close with its next request.
        server.set_keep_alive_max_count(1);
    }
    // 256 shifted by 20 bits is 268435456 bytes, or 256 MiB.
    server.set_payload_max_length(256u << 20);
    server.set_tcp_nodelay(true);  // or small answers wait out the peer's delayed acknowledgement
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        impl->Answer(request, response);
    };
    // httplib also sends HEAD requests to the Get handlers.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    const char* host = ipv6 ? "::1" : "127.0.0.1";
    if (port > 0) {
        // A fixed port that can't be bound gives -1; there is no fallback to another one.
        impl->port = server.bind_to_port(host, port) ? port : -1;
    } else {
        impl->port = server.bind_to_any_port(host);
    }
    if (impl->port <= 0) return;
    impl->thread = std::thread([this] { impl->server->listen_after_bind(); });
    // A stop before the accept loop runs would be lost and the destructor would wait for ever.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard guard(impl->lock);
        // Set under the lock, so that a thread about to sleep in Pause can't miss the wake-up
        // between its check and its wait.
        impl->stopping = true;
    }
    // Without this, the join would wait for the longest delay still running.
    impl->stopped.notify_all();
    if (impl->server) impl->server->stop();
    if (impl->thread.joinable()) impl->thread.join();
}

void TestHttpServer::Set(const std::string& path, Route route) {
    std::lock_guard guard(impl->lock);
    // Replaces an earlier route for the path. Answers under way keep the copy they took.
    impl->routes[path] = std::move(route);
}

void TestHttpServer::Handle(const std::string& path, Handler handler) {
    std::lock_guard guard(impl->lock);
    impl->handlers[path] = std::move(handler);
}

bool TestHttpServer::Running() const {
    return impl->port > 0 && impl->thread.joinable();
}

int TestHttpServer::Port() const {
    return impl->port;
}

std::string TestHttpServer::Url(const std::string& path, const std::string& host) const {
    // An IPv6 address needs brackets, or its colons would run into the port's. A given host
    // replaces only the name, so the client must resolve it to this server.
    const std::string name = !host.empty() ? host : (impl->ipv6 ? "[::1]" : "127.0.0.1");
    return std::string(impl->tls ? "https" : "http") + "://" + name + ":" + std::to_string(impl->port) + path;
}

std::vector<TestHttpServer::Request> TestHttpServer::Requests() const {
    std::lock_guard guard(impl->lock);
    // Returns a copy, which later requests don't change.
    return impl->requests;
}

std::size_t TestHttpServer::RequestCount() const {
    std::lock_guard guard(impl->lock);
    return impl->requests.size();
}

int TestHttpServer::Connections() const {
    std::lock_guard guard(impl->lock);
    // Counts distinct client ports, so connections that sent no request are left out.
    return static_cast<int>(impl->remotePorts.size());
}
