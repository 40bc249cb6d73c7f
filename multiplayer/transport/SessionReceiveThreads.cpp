/*
 * Runs the TCP and UDP receive loops of one session connection. Both loops connect, sleep for
 * HandshakeDelayMs, post their handshake to the main thread and then pass what they receive
 * through HandOver to the dispatcher. The generation given at the start ties a loop to its
 * connection: once the core holds another one, the loop ends without a report. The UDP loop uses
 * the address that the TCP loop stored with SetPeerAddress and looks the host up itself when there
 * is none.
 */
#include "multiplayer/transport/SessionReceiveThreads.h"

#include "engine/core/Invariant.h"
#include "engine/net/UdpSocket.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/NetUtils.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/TcpSessionStream.h"
#include "multiplayer/transport/UtcClock.h"

#include <chrono>
#include <thread>
#include <vector>

namespace Orvex::MP {

namespace {
// Marks the thread ended however it leaves.
struct DoneMark {
    // Held by shared pointer, so the flag still exists when the destructor writes it, even if its
    // other holders have gone.
    std::shared_ptr<std::atomic<bool>> done;
    ~DoneMark() {
        if (done) done->store(true, std::memory_order_release);
    }
};

// Hands one run to the dispatcher, waiting while a queue is full. False once the wait was given up.
bool HandOver(SessionCore& core, const char* transport, const std::shared_ptr<NetworkPackage>& codec,
              std::vector<std::uint8_t> bytes, std::uint64_t generation,
              const std::function<bool()>& keepWaiting, bool& failed) {
    // The stamp is taken before the wait, so it marks the arrival of the bytes and not the moment
    // a queue had room.
    core.lastCommunicationTime.store(UtcClock::GetTime(), std::memory_order_relaxed);
    if (!core.WaitForMainThreadRoom(keepWaiting)) return false;
    CommandProcessQueueItem item{transport, codec, std::move(bytes), generation};
    // A false from CommandProcess goes out through failed while the function still returns true,
    // so a caller has to check both results.
    failed = !core.dispatcher.CommandProcess(std::move(item), keepWaiting);
    return true;
}

// What ended a TCP read loop, in words: the stream's own failure texts name the send limits and
// the system's errors (a reset among them); a read of 0 bytes is the server's close.
std::string TcpReadEnd(const NetResult& read, float receiveTimeoutSeconds) {
    // The loop calls this for a failed read or for one of 0 bytes, so an Ok result here means the
    // latter.
    if (read.Ok()) return "the server closed the stream";
    if (read.status == NetStatus::TimedOut && read.message == TcpSessionStream::NoDataText)
        return Invariant::Format("time-out: no data for {0} s", receiveTimeoutSeconds);
    return read.message;
}
}  // namespace

void SessionReceiveThreads::TcpClientThreadVoid(std::shared_ptr<SessionCore> core,
                                                std::shared_ptr<TcpSessionStream> stream,
                                                std::uint64_t generation, std::string host, int port,
                                                std::shared_ptr<std::atomic<bool>> done) {
    // Declared first and so destroyed after the other locals: the flag turns true once the receive
    // buffer is gone, whichever return is taken.
    const DoneMark mark{std::move(done)};
    const auto stopped = [&] { return stream->Cancelled() || core->Generation() != generation; };
    const auto keepWaiting = [&] { return !stopped(); };
    const NetResult connected = stream->Connect(host, port, core->settings.connectTimeoutSeconds);
    if (!connected.Ok()) {
        // A connect that fails after a stop is the result of that stop, so it is not reported as a
        // network error.
        if (!stopped())
            core->ReportConnectionFailure("NETWORK-ERROR-TCP", generation,
                                          "no connection: " + connected.message);
        return;
    }
    // UdpClientThreadVoid asks for this address under the same generation and then skips its own
    // lookup, which keeps both transports on the same peer.
    core->SetPeerAddress(generation, stream->PeerAddress());
    std::this_thread::sleep_for(std::chrono::milliseconds(HandshakeDelayMs));
    // The sleep cannot be interrupted, so a stop requested meanwhile is noticed here, before a
    // handshake is posted for a connection that has ended.
    if (stopped()) return;
    core->Post(generation, [](MultiPlayer& mp) { mp.session().TcpHandshake(); });

    std::vector<std::uint8_t> buffer(TcpBufferBytes);
    std::string cause;
    for (;;) {
        std::size_t received = 0;
        const NetResult read = stream->Read(buffer, received, core->settings.receiveTimeoutSeconds);
        if (!read.Ok() || received == 0) {
            cause = TcpReadEnd(read, core->settings.receiveTimeoutSeconds);
            break;
        }
        bool failed = false;
        // The dispatcher takes ownership of the run while the next Read overwrites buffer, hence
        // the copy. A read of 200 bytes gives an array of 200, not of TcpBufferBytes.
        std::vector<std::uint8_t> run(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(received));
        // The wait is given up when keepWaiting turns false, that is when stopped() is true, so
        // cause stays empty and the check after the loop suppresses the report.
        if (!HandOver(*core, "tcp", core->tcpCodec, std::move(run), generation, keepWaiting, failed)) break;
        if (failed) {
            cause = "the received data could not be processed";
            break;
        }
    }
    if (!stopped()) core->ReportConnectionFailure("NETWORK-ERROR-TCP", generation, cause);
}

void SessionReceiveThreads::UdpClientThreadVoid(std::shared_ptr<SessionCore> core,
                                                std::shared_ptr<UdpSocket> socket, std::uint64_t generation,
                                                std::string host, int port,
                                                std::shared_ptr<std::atomic<bool>> stop,
                                                std::shared_ptr<std::atomic<bool>> done) {
    const DoneMark mark{std::move(done)};
    // UDP has its own stop flag where the TCP loop asks its stream whether it was cancelled.
    const auto stopped = [&] { return stop->load() || core->Generation() != generation; };
    const auto keepWaiting = [&] { return !stopped(); };
    std::string address = core->PeerAddress(generation);
    if (address.empty()) {
        const Result<std::string> resolved = NetUtils::GetHostByName(host);
        if (!resolved) {
            if (!stopped()) core->ReportConnectionFailure("NETWORK-ERROR-UDP", generation);
            return;
        }
        address = resolved.Value();
    }
    if (stopped()) return;
    if (!socket->Connect(address, port).Ok()) {
        if (!stopped()) core->ReportConnectionFailure("NETWORK-ERROR-UDP", generation);
        return;
    }
    if (stopped()) {  // stopped while connecting: the client's close may have come first
        socket->Close();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(HandshakeDelayMs));
    if (stopped()) return;
    core->Post(generation, [](MultiPlayer& mp) { mp.session().UdpHandshake(); });

    std::string datagram;
    for (;;) {
        const NetResult received = socket->Receive(datagram, core->settings.receiveTimeoutSeconds);
        // Length is not tested here, unlike in the TCP loop: an empty datagram is no sign of a
        // close and goes on as a run of 0 bytes.
        if (!received.Ok() || stopped()) break;  // an earlier connection's socket reads no further
        bool failed = false;
        std::vector<std::uint8_t> run(datagram.begin(), datagram.end());
        if (!HandOver(*core, "udp", core->udpCodec, std::move(run), generation, keepWaiting, failed)) break;
        if (failed) break;
    }
    if (!stopped()) core->ReportConnectionFailure("NETWORK-ERROR-UDP", generation);
}

}  // namespace Orvex::MP
