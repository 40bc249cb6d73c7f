/*
 * Exchanges datagrams with one remote endpoint and turns system errors into NetResult values.
 * Connect prepares a descriptor locally, then publishes it under the lock together with a new
 * cancel signal. Send holds that lock for its whole call, while Receive only copies the descriptor
 * and signal under it and then waits unlocked, so sends can go on during a wait. The count of
 * receives under way joins the two sides: Close raises the signal and gives up the descriptor only
 * when the count is back to zero.
 */
#include "engine/net/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/net/CancelSignal.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string SystemError(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

// On a connected UDP socket the system reports an unreachable port on a later call, so a refusal
// returned by Send can belong to an earlier datagram.
NetResult FailureOf(const char* what, int code) {
    if (code == ECONNREFUSED)
        return NetResult::Failure(NetStatus::ConnectionRefused, "the endpoint's port is unreachable");
    if (code == EAGAIN || code == EWOULDBLOCK || code == ENOBUFS)
        return NetResult::Failure(NetStatus::BufferFull, "the send buffer is full");
    if (code == EMSGSIZE) return NetResult::Failure(NetStatus::TooLarge, "the datagram is too large to send");
    return NetResult::Failure(NetStatus::Failed, SystemError(what, code));
}

}  // namespace

UdpSocket::~UdpSocket() {
    Close();
}

// Tries IPv4 first, then IPv6. Brackets come off before either attempt: "[::1]" has five
// characters, and substr(1, 3) leaves "::1". A failure in the first checks leaves the endpoint as
// it was; a text that fails both parses has already reset it.
bool UdpSocket::ParseEndpoint(std::string_view address, int port, IpEndpoint& endpoint) {
    if (port < 1 || port > 65535 || address.empty() || address.size() > 64) return false;
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string text(address);
    endpoint = IpEndpoint{};
    auto* v4 = reinterpret_cast<sockaddr_in*>(&endpoint.storage);
    if (::inet_pton(AF_INET, text.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<std::uint16_t>(port));
        endpoint.length = sizeof(sockaddr_in);
        return true;
    }
    // Starts again from a fresh endpoint, so nothing from the IPv4 attempt stays under the IPv6
    // fields.
    endpoint = IpEndpoint{};
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&endpoint.storage);
    if (::inet_pton(AF_INET6, text.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<std::uint16_t>(port));
        endpoint.length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

NetResult UdpSocket::Connect(std::string_view address, int port) {
    IpEndpoint endpoint;
    if (!ParseEndpoint(address, port, endpoint))
        return NetResult::Failure(NetStatus::InvalidArgument, "not a numeric IPv4 or IPv6 address and port");
    return Connect(endpoint);
}

// The old connection goes first, so any failure here leaves the socket closed rather than still
// joined to the previous endpoint.
NetResult UdpSocket::Connect(const IpEndpoint& endpoint) {
    Close();
    if (endpoint.Family() != AF_INET && endpoint.Family() != AF_INET6)
        return NetResult::Failure(NetStatus::InvalidArgument, "not an IPv4 or IPv6 endpoint");
    FileDescriptor opened(::socket(endpoint.Family(), SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!opened) return FailureOf("socket", errno);
    // Room for a burst of the largest datagrams while the receiving thread catches up.
    const int bufferBytes = 1 << 20;
    ::setsockopt(opened.Get(), SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
    // Connecting a datagram socket sends nothing. It fixes the peer, which lets send go without an
    // address and makes the system drop datagrams from other sources.
    if (::connect(opened.Get(), endpoint.Address(), endpoint.length) != 0) return FailureOf("connect", errno);
    std::lock_guard guard(lock);
    socket = std::move(opened);
    cancel = std::make_shared<CancelSignal>();
    return NetResult::Success();
}

// Holding the lock across the call keeps Close from releasing the descriptor in the middle of a
// send. MSG_DONTWAIT keeps that hold short.
NetResult UdpSocket::Send(std::string_view bytes) {
    std::lock_guard guard(lock);
    if (!socket) return NetResult::Failure(NetStatus::NotConnected, "the socket is not open");
    // The system's own limit can be lower: over IPv4 the headers leave 65507 bytes, so 65520
    // passes this check and then comes back as EMSGSIZE, which is also reported as TooLarge.
    if (bytes.size() > MaxDatagramBytes)
        return NetResult::Failure(NetStatus::TooLarge, "a datagram holds at most 65535 bytes");
    for (;;) {
        const ssize_t sent = ::send(socket.Get(), bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        // A datagram is taken whole or not at all, so there is no partial count to resume from.
        if (sent >= 0) return NetResult::Success();
        if (errno != EINTR) return FailureOf("send", errno);
    }
}

NetResult UdpSocket::Receive(std::string& datagram, float timeoutSeconds, std::size_t maxBytes) {
    datagram.clear();
    if (maxBytes == 0) return NetResult::Failure(NetStatus::InvalidArgument, "a receive of zero bytes");
    if (maxBytes > MaxDatagramBytes) maxBytes = MaxDatagramBytes;
    int fd;
    std::shared_ptr<CancelSignal> signal;
    {
        std::lock_guard guard(lock);
        if (!socket) return NetResult::Failure(NetStatus::Cancelled, "the socket is closed");
        fd = socket.Get();
        signal = cancel;
        // Counted under the same lock that copied the descriptor, so Close cannot slip in between
        // and release it.
        ++activeReceives;
    }
    // Lowers the count on every return path below. Notifying with the lock held means a waiting
    // Close, perhaps the destructor's, cannot go on to destroy the condition variable during the
    // notification.
    struct EndReceive {
        UdpSocket& owner;
        ~EndReceive() {
            std::lock_guard guard(owner.lock);
            --owner.activeReceives;
            owner.receiveEnded.notify_all();
        }
    } end{*this};

    // NaN and infinity become one hour, and zero or negative limits become 1 ms. The one-hour cap
    // also keeps the remaining time, at most 3,600,000 ms, within poll's int.
    const float seconds = std::isfinite(timeoutSeconds) ? std::fmax(timeoutSeconds, 0.001f) : 3600.0f;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<float>(std::fmin(seconds, 3600.0f)));
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd fds[2] = {{fd, POLLIN, 0}, {signal->Fd(), POLLIN, 0}};
        const int ready = ::poll(fds, signal->Fd() >= 0 ? 2 : 1, left > 0 ? static_cast<int>(left) : 0);
        // Checked before the poll result, so a close wins even when a datagram is also waiting.
        if (signal->Raised()) return NetResult::Failure(NetStatus::Cancelled, "the socket was closed");
        if (ready < 0) {
            if (errno == EINTR) continue;
            return FailureOf("poll", errno);
        }
        if (ready == 0) {
            // The time left is cut to whole milliseconds, so poll can return slightly early; only
            // the clock decides that time is up.
            if (Clock::now() >= deadline)
                return NetResult::Failure(NetStatus::TimedOut, "no datagram in time");
            continue;
        }
        // MSG_TRUNC returns the datagram's real length, so an oversize one is told from one that fits.
        // Received straight into the caller's text, whose room is reused from call to call.
        datagram.resize(maxBytes);
        const ssize_t got = ::recv(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_TRUNC);
        if (got < 0) {
            datagram.clear();
            // Poll can report a datagram that recv then does not deliver, for instance one dropped
            // for a bad checksum. The wait goes on under the same deadline.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
            return FailureOf("recv", errno);
        }
        // With a limit of 512 and a datagram of 1200 bytes, got is 1200 although only 512 bytes
        // were written.
        if (static_cast<std::size_t>(got) > maxBytes) {
            datagram.clear();
            return NetResult::Failure(NetStatus::TooLarge, "a datagram of " + std::to_string(got) +
                                                               " bytes is past the limit of " +
                                                               std::to_string(maxBytes));
        }
        // An empty datagram is valid and gives Success with an empty text.
        datagram.resize(static_cast<std::size_t>(got));
        return NetResult::Success();
    }
}

void UdpSocket::Close() {
    std::unique_lock guard(lock);
    if (!socket) return;
    if (cancel) cancel->Raise();
    // The descriptor stays valid until every receive has seen the signal, so no poll ever sees a
    // number the system has already handed to another file.
    receiveEnded.wait(guard, [this] { return activeReceives == 0; });
    // The wait let go of the lock while sleeping, so EndReceive could lower the count, and holds
    // it again here.
    socket.Reset();
    cancel.reset();
}

bool UdpSocket::Open() const {
    std::lock_guard guard(lock);
    return socket.Valid();
}
