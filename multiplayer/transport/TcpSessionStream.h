#pragma once
#include "engine/net/CancelSignal.h"
#include "engine/net/FileDescriptor.h"
#include "engine/net/NetResult.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Orvex::MP {

// The TCP side of a session connection: connected and read on its receive thread, written from the
// main thread without ever blocking it.
//
// - Write appends the run to the unsent bytes and writes what the socket takes at once; the reader
//   thread writes the rest, in order, while it waits for data. A run goes out whole or the connection
//   is closed: a half-written packet would desynchronise the peer.
// - More unsent bytes than the limit, a write that fails, or unsent bytes that make no progress for
//   the send time limit shut the connection down; the reader then reports the failure.
// - Close (any thread) wakes the reader at once; its Connect or Read then ends with Cancelled, so
//   the thread can tell a stop by the client from a failure.
class TcpSessionStream {
public:
    // The message of a Read that timed out waiting for data.
    static constexpr const char* NoDataText = "no data within the limit";

    TcpSessionStream(std::size_t maxUnsentBytes, float sendTimeoutSeconds);
    ~TcpSessionStream();
    TcpSessionStream(const TcpSessionStream&) = delete;
    TcpSessionStream& operator=(const TcpSessionStream&) = delete;

    // Reader thread. Resolves the host and connects to the first address that accepts within the limit.
    NetResult Connect(const std::string& host, int port, float timeoutSeconds);
    // Reader thread. Waits up to the limit for bytes: `received` > 0, or 0 with Success when the peer
    // closed the stream. Unsent bytes are written meanwhile.
    NetResult Read(std::span<std::uint8_t> buffer, std::size_t& received, float timeoutSeconds);

    // Any thread. False when the run was not taken: no open connection, or the limit was passed
    // (the connection is then shut down).
    bool Write(std::span<const std::uint8_t> bytes);
    void Close();

    bool Open() const { return open.load(std::memory_order_acquire); }
    bool Cancelled() const { return cancel.Raised(); }
    std::size_t UnsentBytes() const;
    // The address the connection went to ("127.0.0.1"); empty before.
    std::string PeerAddress() const;

private:
    bool FlushLocked();  // false on a write failure
    void FailLocked(const std::string& why);
    void Wake();

    const std::size_t maxUnsentBytes;
    const float sendTimeoutSeconds;
    CancelSignal cancel;
    FileDescriptor wake;  // eventfd: new unsent bytes
    mutable std::mutex lock;
    FileDescriptor socket;
    std::atomic<bool> open{false};
    std::vector<std::uint8_t> unsent;
    std::size_t unsentOffset = 0;
    std::int64_t lastProgressMs = 0;
    std::string failure;
    std::string peerAddress;
};

}  // namespace Orvex::MP
