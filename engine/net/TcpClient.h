#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/net/NetResult.h"

class CancelSignal;

// A TCP client whose connect and reads wait on a worker thread and complete on the main thread.
//
// - One operation at a time: a call while another is under way completes with Busy.
// - Every completion runs on the main thread, through the main-thread queue, in a later frame
//   (argument errors included), so callers never see a callback inside their own call.
// - Time limits: the connect limit covers resolution and every address tried; the read limit
//   covers one whole read operation. A limit that passes completes with TimedOut.
// - Close (and the destructor) ends a wait at once and drops its completion: a closed client
//   never calls back. Only a host-name lookup under way cannot be cut short; Close waits for it.
// - An engine reset (which drops queued completions) ends the operation under way the same way,
//   so the client is never left busy.
// Main thread only.
class TcpClient {
public:
    struct Limits {
        float connectTimeoutSeconds = 10.0f;
        float readTimeoutSeconds = 10.0f;
    };
    using ConnectCallback = std::function<void(const NetResult&)>;
    using ReadCallback = std::function<void(const NetResult&, std::string data)>;

    TcpClient();
    explicit TcpClient(Limits limits);
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Resolves host (IPv4 and IPv6) and connects to the first address that accepts.
    // A client that is already connected is closed first.
    void ConnectAsync(std::string host, int port, ConnectCallback done);
    // Completes with the bytes that arrived (1..maxBytes), or ConnectionClosed when the peer closed first.
    void ReadAsync(std::size_t maxBytes, ReadCallback done);
    // Reads until the peer closes the connection; TooLarge (and nothing) past maxBytes.
    void ReadToEndAsync(std::size_t maxBytes, ReadCallback done);
    // Closes the connection; drops the completion of an operation under way.
    void Close();

    // Holds a connection, from a successful connect until Close (a peer's close shows in reads).
    bool Connected() const;
    bool Busy() const;
    const Limits& GetLimits() const { return limits; }

private:
    struct Core;
    void Start(std::function<void(const std::shared_ptr<CancelSignal>&)> work);
    void StopWorker();
    void ReadOperation(std::size_t maxBytes, bool toEnd, ReadCallback done);

    Limits limits;
    std::shared_ptr<Core> core;
    std::thread worker;
    std::uint64_t resetHook = 0;
};
