#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/net/HttpHeaders.h"
#include "engine/net/NetResult.h"

// A streamed HTTP(S) GET: the status and headers first, then the body as it arrives, carried by the
// shared HTTP worker into a bounded buffer that the owner reads from any one thread.
//
// - While the buffer is full the transfer pauses; it goes on once reads have made room.
// - Address, redirect and TLS rules are those of HttpRequest (http and https only, certificate
//   verification always on, `net.tls.caFile`); the connect and stall limits of `net.http.*` apply,
//   no size or total time limit. A status other than 2xx fails ("HTTP 404 Not Found").
// - Cancel ends the transfer within one pass of the worker; destroying the stream cancels it.
// - Logs and error texts show scheme, host and path only, never the query.
// Thread-safe; reads are meant for one reader at a time.
class HttpStream {
public:
    static constexpr std::size_t DefaultBufferBytes = 64 * 1024;

    enum class State {
        Idle,        // not started
        Connecting,  // no response yet
        Open,        // a 2xx response: headers known, the body flows
        Ended,       // the body ended; what is buffered can still be read
        Failed,      // refused, cut, timed out or not 2xx (Result says why)
        Cancelled,
    };

    explicit HttpStream(std::string url, std::size_t bufferBytes = DefaultBufferBytes);
    ~HttpStream();
    HttpStream(const HttpStream&) = delete;
    HttpStream& operator=(const HttpStream&) = delete;

    // Starts the transfer; false when already started.
    bool Start();
    void Cancel();

    // Waits until the response's status is known or the transfer ended, at most `timeout`.
    State WaitForResponse(std::chrono::milliseconds timeout);
    // Moves up to out.size() buffered bytes into `out`, waiting at most `timeout` for the first one.
    // 0 when nothing came: the state tells whether more can come.
    std::size_t Read(std::span<char> out, std::chrono::milliseconds timeout);

    State GetState() const;
    long Status() const;  // 0 before a response
    HttpHeaders Headers() const;
    NetResult Result() const;  // Success until the transfer fails
    std::size_t Buffered() const;
    const std::string& Url() const { return url; }

private:
    struct Shared;
    std::string url;
    std::shared_ptr<Shared> shared;
    std::uint64_t transferId = 0;
    bool started = false;
};
