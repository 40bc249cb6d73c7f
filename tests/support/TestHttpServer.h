#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestCertificates.h"

// A loopback HTTP or HTTPS server for client tests, on cpp-httplib: scripted routes with faults, and a
// record of every request. Unknown paths answer 404. Thread-safe.
class TestHttpServer {
public:
    using Field = std::pair<std::string, std::string>;

    struct Route {
        int status = 200;
        std::string body;
        std::vector<Field> headers;
        std::string redirectTo;                    // a Location header (status 302 unless a 3xx is given)
        int delayMs = 0;                           // before answering
        std::size_t dripBytes = 0;                 // send the body this many bytes at a time,
        int dripIntervalMs = 0;                    // with this pause between the pieces
        std::size_t cutAfter = std::string::npos;  // declare the whole length, send this many bytes, close
        bool endless = false;                      // a chunked body that never ends
    };

    struct Request {
        std::string method;
        std::string path;
        std::string query;           // raw, without "?"
        std::vector<Field> headers;  // as the server library keeps them: grouped by name
        std::string body;
    };

    // Works out the answer to one request; runs on a server thread.
    using Handler = std::function<Route(const Request&)>;

    // HTTPS presenting `leaf`, or plain HTTP without one; on 127.0.0.1 (or ::1). With keepAliveSeconds
    // 0 every answer closes its connection; otherwise an idle connection is held that long, and the
    // server's stop waits up to that long for it. Port 0 takes any free port; a port that cannot be
    // bound leaves the server not running.
    explicit TestHttpServer(std::optional<TestCertificates::Leaf> leaf, bool ipv6 = false,
                            int keepAliveSeconds = 0, int port = 0);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Answers every method on `path` with `route`.
    void Set(const std::string& path, Route route);
    // Answers every method on `path` with what `handler` returns for the request (before routes).
    void Handle(const std::string& path, Handler handler);
    bool Running() const;
    int Port() const;
    // "https://127.0.0.1:PORT" + path, or with the given host name (for names mapped by net.http.resolve).
    std::string Url(const std::string& path, const std::string& host = {}) const;
    std::vector<Request> Requests() const;
    std::size_t RequestCount() const;
    // Accepted TCP connections: tells kept-alive reuse from fresh connections.
    int Connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
