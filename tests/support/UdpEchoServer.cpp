/*
 * Binds a loopback UDP socket to a port the system picks and, on a background thread, counts
 * datagrams and returns them to their sender unless it is silent. The constructor starts the
 * thread last, so the loop sees a finished socket and port; if the socket or the bind fails, no
 * thread starts and the port stays 0. The destructor sets the stop flag, which the loop reads
 * between polls of at most 20 ms.
 */
#include "tests/support/UdpEchoServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

UdpEchoServer::UdpEchoServer(bool ipv6, bool silent) : silent(silent) {
    socket = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return;
    sockaddr_storage address{};
    socklen_t length = 0;
    if (ipv6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *v4;
    }
    // Room for a few of the largest datagrams at once.
    const int buffer = 1 << 20;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    if (::bind(socket, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    // The bind asked for port 0, so getsockname supplies the real one, in network byte order.
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                      : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    thread = std::thread([this] { Serve(); });
}

UdpEchoServer::~UdpEchoServer() {
    stopping = true;
    // The join comes before the close because the loop still uses the descriptor.
    if (thread.joinable()) thread.join();
    if (socket >= 0) ::close(socket);
}

void UdpEchoServer::Serve() {
    std::vector<char> datagram(65536);
    while (!stopping) {
        pollfd waiting{socket, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) continue;
        sockaddr_storage from{};
        socklen_t fromLength = sizeof from;
        const ssize_t n = ::recvfrom(socket, datagram.data(), datagram.size(), 0,
                                     reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0) continue;
        // Counted before the echo, so a client holding its answer finds it counted. An empty
        // datagram (n is 0) counts too.
        ++received;
        if (!silent)
            ::sendto(socket, datagram.data(), static_cast<std::size_t>(n), 0,
                     reinterpret_cast<sockaddr*>(&from), fromLength);
    }
}
