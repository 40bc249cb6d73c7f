/*
 * Carries a session's bytes over a non-blocking TCP socket, with one thread reading and others
 * free to write or close. Write queues its bytes and sends what the kernel takes at once; the rest
 * is sent from inside Read, which polls for both directions, so unsent bytes move on only while
 * someone keeps calling Read or Write. The lock guards the queue, the failure text and the
 * progress time. An eventfd wakes the reader when its poll set is out of date, and the cancel
 * signal ends a waiting Connect or Read.
 */
#include "multiplayer/transport/TcpSessionStream.h"

#include "engine/net/Dns.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace Orvex::MP {

namespace {
// The steady clock keeps deadlines right when the system's wall clock is changed.
std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int RemainingMs(std::int64_t deadline) {
    // A deadline already passed gives 0, so poll returns at once; a negative number would make it
    // wait without limit. The upper bound keeps the result within an int.
    return static_cast<int>(std::clamp<std::int64_t>(deadline - NowMs(), 0, 1 << 30));
}

std::string SystemText(int error) {
    return std::strerror(error);
}
}  // namespace

TcpSessionStream::TcpSessionStream(std::size_t maxUnsentBytes, float sendTimeoutSeconds)
    : maxUnsentBytes(maxUnsentBytes),
      sendTimeoutSeconds(sendTimeoutSeconds),
      wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TcpSessionStream::~TcpSessionStream() = default;

NetResult TcpSessionStream::Connect(const std::string& host, int port, float timeoutSeconds) {
    const std::int64_t deadline = NowMs() + static_cast<std::int64_t>(timeoutSeconds * 1000.0f);
    NetResult resolved;
    const std::vector<IpEndpoint> endpoints = Dns::Resolve(host, port, &resolved);
    if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
    if (endpoints.empty()) return resolved;
    NetResult last = NetResult::Failure(NetStatus::Failed, "no address");
    for (const IpEndpoint& endpoint : endpoints) {
        FileDescriptor fd(::socket(endpoint.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (!fd) {
            last = NetResult::Failure(NetStatus::Failed, "socket: " + SystemText(errno));
            continue;
        }
        // EINPROGRESS is the normal answer of a non-blocking connect: the attempt goes on and its
        // outcome is collected below.
        if (::connect(fd.Get(), endpoint.Address(), endpoint.length) != 0 && errno != EINPROGRESS) {
            const int error = errno;
            last =
                NetResult::Failure(error == ECONNREFUSED ? NetStatus::ConnectionRefused : NetStatus::Failed,
                                   "connect: " + SystemText(error));
            continue;
        }
        pollfd fds[2] = {{fd.Get(), POLLOUT, 0}, {cancel.Fd(), POLLIN, 0}};
        int ready = 0;
        do {
            ready = ::poll(fds, cancel.Fd() >= 0 ? 2 : 1, RemainingMs(deadline));
        } while (ready < 0 && errno == EINTR);
        if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
        // Gives up instead of trying the next address, because one deadline covers all addresses
        // and it has passed.
        if (ready == 0) return NetResult::Failure(NetStatus::TimedOut, "connect timed out");
        int error = 0;
        socklen_t length = sizeof(error);
        // Once the socket is ready, SO_ERROR holds the outcome of the connect: 0 for connected,
        // otherwise the error that a blocking connect would have given.
        if (ready < 0 || ::getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) {
            last =
                NetResult::Failure(error == ECONNREFUSED ? NetStatus::ConnectionRefused : NetStatus::Failed,
                                   "connect: " + SystemText(error));
            continue;
        }
        const int one = 1;
        ::setsockopt(fd.Get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        std::lock_guard<std::mutex> guard(lock);
        // Asked again under the lock because Close raises the signal before it takes the lock:
        // either this check sees it, or Close comes later and shuts down the socket stored here.
        if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
        socket = std::move(fd);
        peerAddress = endpoint.AddressText();
        lastProgressMs = NowMs();
        open.store(true, std::memory_order_release);
        return NetResult::Success();
    }
    return last;
}

NetResult TcpSessionStream::Read(std::span<std::uint8_t> buffer, std::size_t& received,
                                 float timeoutSeconds) {
    received = 0;
    const std::int64_t deadline = NowMs() + static_cast<std::int64_t>(timeoutSeconds * 1000.0f);
    const std::int64_t sendLimitMs = static_cast<std::int64_t>(sendTimeoutSeconds * 1000.0f);
    for (;;) {
        if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
        int fd = -1;
        bool pending = false;
        std::int64_t sendDeadline = 0;
        {
            // The state is copied out so that poll can wait without the lock; holding it there
            // would block Write and Close for the whole wait.
            std::lock_guard<std::mutex> guard(lock);
            if (!failure.empty()) return NetResult::Failure(NetStatus::Failed, failure);
            fd = socket.Get();
            pending = unsentOffset < unsent.size();
            sendDeadline = lastProgressMs + sendLimitMs;
        }
        if (fd < 0) return NetResult::Failure(NetStatus::NotConnected, "not connected");
        int waitMs = RemainingMs(deadline);
        // A stalled send must be noticed even during a long read: with 30 s left to read and 10 s
        // left for the send, poll waits 10 s.
        if (pending) waitMs = std::min(waitMs, RemainingMs(sendDeadline));
        // POLLOUT is asked for only while bytes are pending. An idle socket is nearly always
        // writable, so asking for it then would make this loop spin.
        pollfd fds[3] = {{fd, static_cast<short>(POLLIN | (pending ? POLLOUT : 0)), 0},
                         {wake.Get(), POLLIN, 0},
                         {cancel.Fd(), POLLIN, 0}};
        const int ready = ::poll(fds, cancel.Fd() >= 0 ? 3 : 2, waitMs);
        if (ready < 0 && errno != EINTR)
            return NetResult::Failure(NetStatus::Failed, "poll: " + SystemText(errno));
        if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
        if (fds[1].revents & POLLIN) {
            // Reading resets the counter; without it the descriptor would stay readable and each
            // later poll would return at once.
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t r = ::read(wake.Get(), &count, sizeof(count));
        }
        if (fds[0].revents & POLLOUT) {
            std::lock_guard<std::mutex> guard(lock);
            if (!FlushLocked()) return NetResult::Failure(NetStatus::Failed, failure);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
            if (n > 0) {
                received = static_cast<std::size_t>(n);
                return NetResult::Success();
            }
            // Saved at once, since the calls below may overwrite errno.
            const int error = errno;
            if (n == 0 || (error != EAGAIN && error != EWOULDBLOCK && error != EINTR)) {
                if (cancel.Raised()) return NetResult::Failure(NetStatus::Cancelled, "closed by the client");
                // A send-side failure shut the socket down itself: that is the cause, not the peer.
                std::lock_guard<std::mutex> guard(lock);
                if (!failure.empty()) return NetResult::Failure(NetStatus::Failed, failure);
                // Success with received left at 0 is how the caller learns of the end of the
                // stream.
                if (n == 0) return NetResult::Success();  // the peer closed the stream
                return NetResult::Failure(NetStatus::Failed, "recv: " + SystemText(error));
            }
        }
        if (NowMs() >= deadline) return NetResult::Failure(NetStatus::TimedOut, NoDataText);
        std::lock_guard<std::mutex> guard(lock);
        // Tested afresh under the lock, because a flush in this pass or a Write during the wait
        // may have moved the progress time.
        if (unsentOffset < unsent.size() && NowMs() >= lastProgressMs + sendLimitMs) {
            FailLocked("unsent bytes made no progress within the limit");
            return NetResult::Failure(NetStatus::TimedOut, failure);
        }
    }
}

bool TcpSessionStream::Write(std::span<const std::uint8_t> bytes) {
    bool wakeReader = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The relaxed load is enough, as each store to this flag is made under the same lock.
        if (!open.load(std::memory_order_relaxed) || !failure.empty() || cancel.Raised()) return false;
        const bool wasIdle = unsentOffset == unsent.size();
        // Counted before any of the new bytes are sent. With a limit of 1000 and 900 waiting, 100
        // more are accepted and 101 fail the whole stream, not just this call.
        if (unsent.size() - unsentOffset + bytes.size() > maxUnsentBytes) {
            FailLocked("more than " + std::to_string(maxUnsentBytes) + " bytes waiting to be sent");
            return false;
        }
        if (wasIdle) {
            unsent.clear();
            unsentOffset = 0;
            // The send limit starts with the first waiting byte; otherwise the idle time before it
            // would count as a stall.
            lastProgressMs = NowMs();
        }
        unsent.insert(unsent.end(), bytes.begin(), bytes.end());
        if (!FlushLocked()) return false;
        // The reader may be in a poll that does not ask for POLLOUT; waking it makes it build its
        // set again with the pending bytes.
        wakeReader = unsentOffset < unsent.size();
    }
    if (wakeReader) Wake();
    return true;
}

bool TcpSessionStream::FlushLocked() {
    while (unsentOffset < unsent.size()) {
        const ssize_t n = ::send(socket.Get(), unsent.data() + unsentOffset, unsent.size() - unsentOffset,
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            unsentOffset += static_cast<std::size_t>(n);
            lastProgressMs = NowMs();
            continue;
        }
        // The kernel's buffer is full. This is no failure: the rest stays queued until the reader
        // sees the socket writable.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        FailLocked("send: " + SystemText(errno));
        return false;
    }
    if (unsentOffset == unsent.size()) {
        unsent.clear();
        unsentOffset = 0;
    } else if (unsentOffset > (1u << 16) && unsentOffset * 2 > unsent.size()) {
        // Moving the rest to the front costs a copy, so it waits until more than 65536 bytes, and
        // over half the buffer, are sent: at 70000 of 100000, the last 30000 move.
        unsent.erase(unsent.begin(), unsent.begin() + static_cast<std::ptrdiff_t>(unsentOffset));
        unsentOffset = 0;
    }
    return true;
}

void TcpSessionStream::FailLocked(const std::string& why) {
    // The first cause is kept, as later errors are often just the result of the shutdown below.
    if (failure.empty()) failure = why;
    open.store(false, std::memory_order_release);
    // Shut down but not closed: a Read may still be using the descriptor's number, which the
    // system could give to another file after a close.
    if (socket) ::shutdown(socket.Get(), SHUT_RDWR);
    Wake();
}

void TcpSessionStream::Wake() {
    // An eventfd adds up what is written, so several wakes before the reader looks are cleared by
    // one read.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t r = ::write(wake.Get(), &one, sizeof(one));
}

void TcpSessionStream::Close() {
    // Raised without the lock, to end a wait in Connect or Read. No failure text is set, so Read
    // reports a cancellation instead of an error.
    cancel.Raise();
    std::lock_guard<std::mutex> guard(lock);
    open.store(false, std::memory_order_release);
    if (socket) ::shutdown(socket.Get(), SHUT_RDWR);
}

std::size_t TcpSessionStream::UnsentBytes() const {
    std::lock_guard<std::mutex> guard(lock);
    // Counts the bytes still queued here; those already handed to the kernel are not included,
    // even if the peer has not received them.
    return unsent.size() - unsentOffset;
}

std::string TcpSessionStream::PeerAddress() const {
    std::lock_guard<std::mutex> guard(lock);
    return peerAddress;
}

}  // namespace Orvex::MP
