#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class UdpSocket;

namespace Orvex::MP {

class SessionCore;
class TcpSessionStream;

// The bodies of the two receive threads of a session connection.
//
// - TCP: connects (the host name is resolved here, never on the main thread), waits 50 ms, posts the
//   TCP handshake, then reads into one 65535-byte buffer and hands each run, copied once into an
//   array of its own length, to the dispatcher.
// - UDP: connects the socket to the TCP side's address and port, waits 50 ms, posts the UDP
//   handshake, then hands each datagram to the dispatcher.
// - Both stamp the last communication time on every run, wait while the dispatcher's or the main
//   thread's queue is full (pushing back on the server), and end on the stream's end, a failure or
//   the receive time limit, which they report, or silently on a stop by the client.
class SessionReceiveThreads {
public:
    static void TcpClientThreadVoid(std::shared_ptr<SessionCore> core,
                                    std::shared_ptr<TcpSessionStream> stream, std::uint64_t generation,
                                    std::string host, int port, std::shared_ptr<std::atomic<bool>> done);
    static void UdpClientThreadVoid(std::shared_ptr<SessionCore> core, std::shared_ptr<UdpSocket> socket,
                                    std::uint64_t generation, std::string host, int port,
                                    std::shared_ptr<std::atomic<bool>> stop,
                                    std::shared_ptr<std::atomic<bool>> done);

    static constexpr std::size_t TcpBufferBytes = 65535;
    static constexpr int HandshakeDelayMs = 50;
};

}  // namespace Orvex::MP
