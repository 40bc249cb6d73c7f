#pragma once
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/net/FileDescriptor.h"
#include "engine/net/IpEndpoint.h"
#include "engine/net/NetResult.h"

class CancelSignal;

// A UDP socket connected to one IPv4 or IPv6 endpoint: it sends to and receives from that endpoint only.
//
// - Send (main thread) never blocks: a full system buffer is reported as BufferFull and nothing is sent.
// - Receive (a worker thread) waits for one datagram up to its time limit: the datagram, TimedOut,
//   ConnectionRefused (the endpoint's port is unreachable), TooLarge (a datagram past the byte limit,
//   dropped), or Cancelled at once when another thread closes the socket, so a caller tells its own
//   stop from a failure.
// - Close may come from any thread; it waits only for a receive under way to notice, which is at once.
class UdpSocket {
public:
    static constexpr std::size_t MaxDatagramBytes = 65535;

    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens a socket connected to `endpoint` (closing an open one first).
    NetResult Connect(const IpEndpoint& endpoint);
    // The same for a numeric address text ("127.0.0.1", "::1", "[::1]"); names must be resolved first.
    NetResult Connect(std::string_view address, int port);
    // Sends `bytes` as one datagram.
    NetResult Send(std::string_view bytes);
    // Waits up to `timeoutSeconds` (at least 1 ms) for one datagram of at most `maxBytes` bytes.
    NetResult Receive(std::string& datagram, float timeoutSeconds, std::size_t maxBytes = MaxDatagramBytes);
    void Close();
    bool Open() const;

    // Fills `endpoint` from a numeric address text and port; false for a name or a malformed text.
    static bool ParseEndpoint(std::string_view address, int port, IpEndpoint& endpoint);

private:
    mutable std::mutex lock;
    std::condition_variable receiveEnded;
    FileDescriptor socket;
    std::shared_ptr<CancelSignal> cancel;
    int activeReceives = 0;
};
