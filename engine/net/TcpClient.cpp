/*
 * Runs one TCP connect or read at a time on a worker thread and hands the outcome to the main
 * thread. Start launches the worker, which waits with poll on the socket, a cancel signal and a
 * deadline. The result returns through MainThread::Post and is applied only if the Core still
 * exists and its generation is unchanged. Close raises the signal and joins the worker before it
 * drops the socket, because a reading worker holds only the bare descriptor number.
 */
#include "engine/net/TcpClient.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/CancelSignal.h"
#include "engine/net/Dns.h"
#include "engine/net/FileDescriptor.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/MainThread.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* Tag = "TcpClient";

// Zero, negative, infinite and NaN limits become 10 seconds, and longer ones are cut to an hour,
// so 7200 gives 3600. The milliseconds of an hour fit the int that poll takes.
float CleanLimit(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) return 10.0f;
    return std::fmin(seconds, 3600.0f);
}

Clock::time_point DeadlineAfter(float seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(seconds));
}

// Never negative, because poll takes a negative timeout as "wait forever". Fractions are cut, so
// with 0.4 ms left this gives 0 and WaitFor polls again until the deadline has really passed.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

enum class Wait { Ready, TimedOut, Cancelled, Failed };

// Waits for events on fd, the cancel signal or the deadline, whichever comes first.
Wait WaitFor(int fd, short events, const CancelSignal& cancel, Clock::time_point deadline) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {cancel.Fd(), POLLIN, 0}};
        // A signal without a descriptor is left out of the set; its flag is then checked after
        // poll returns.
        const int count = cancel.Fd() >= 0 ? 2 : 1;
        const int timeout = MillisecondsLeft(deadline);
        const int ready = ::poll(fds, count, timeout);
        if (ready < 0) {
            // The time left is computed anew in each round, so interruptions do not extend the
            // wait.
            if (errno == EINTR) continue;
            return Wait::Failed;
        }
        // Cancelling is checked before readiness, so a cancelled operation stops even when its
        // socket has an event too.
        if (count == 2 && (fds[1].revents & POLLIN)) return Wait::Cancelled;
        if (cancel.Raised()) return Wait::Cancelled;
        // Any event counts, including an error or hang-up that was not asked for; the caller
        // learns the cause from its next call on the socket.
        if (ready > 0 && fds[0].revents) return Wait::Ready;
        if (Clock::now() >= deadline) return Wait::TimedOut;
    }
}

std::string SystemError(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

struct ConnectAttempt {
    NetResult result;
    FileDescriptor socket;
    bool cancelled = false;
};

// Tries one address. Exactly one of three things comes back: an open socket, a cancelled flag with
// no result to report, or a failure in result. The socket stays non-blocking, which the read loop
// relies on.
ConnectAttempt ConnectTo(const IpEndpoint& endpoint, const CancelSignal& cancel, Clock::time_point deadline) {
    ConnectAttempt attempt;
    FileDescriptor socket(::socket(endpoint.Family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) {
        attempt.result = NetResult::Failure(NetStatus::Failed, SystemError("socket", errno));
        return attempt;
    }
    if (::connect(socket.Get(), endpoint.Address(), endpoint.length) != 0) {
        const int code = errno;
        // Neither code is a failure: the connect goes on in the background, also after an
        // interruption, and the socket turns writable once it is settled.
        if (code != EINPROGRESS && code != EINTR) {
            attempt.result =
                NetResult::Failure(code == ECONNREFUSED ? NetStatus::ConnectionRefused : NetStatus::Failed,
                                   SystemError("connect", code));
            return attempt;
        }
        switch (WaitFor(socket.Get(), POLLOUT, cancel, deadline)) {
            case Wait::Cancelled:
                attempt.cancelled = true;
                return attempt;
            case Wait::TimedOut:
                attempt.result = NetResult::Failure(NetStatus::TimedOut, "connect time limit passed");
                return attempt;
            case Wait::Failed:
                attempt.result = NetResult::Failure(NetStatus::Failed, SystemError("poll", errno));
                return attempt;
            case Wait::Ready:
                break;
        }
        int error = 0;
        socklen_t size = sizeof error;
        // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for a connection,
        // else the error code that connect would have given.
        if (::getsockopt(socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
        if (error != 0) {
            attempt.result =
                NetResult::Failure(error == ECONNREFUSED ? NetStatus::ConnectionRefused : NetStatus::Failed,
                                   SystemError("connect", error));
            return attempt;
        }
    }
    attempt.socket = std::move(socket);
    return attempt;
}

void LogFailure(const NetResult& result, const std::string& what) {
    Log::Warning(Tag, what + " failed (" + NetStatusName(result.status) + "): " + result.message);
}

// From a worker thread: the log and its listeners belong to the main thread, so the line is handed
// to it (two workers failing at once would otherwise call the listeners side by side).
void LogFailureFromWorker(const NetResult& result, const std::string& what) {
    MainThread::Post([result, what] { LogFailure(result, what); });
}

}  // namespace

// State the main thread owns; completions find it through a weak pointer and a generation, so a
// completion of a closed or destroyed client is dropped.
struct TcpClient::Core {
    FileDescriptor socket;
    bool busy = false;
    // Each operation remembers the value it started with. Abandon raises it, so a completion that
    // was already posted finds a different number and does nothing.
    std::uint64_t generation = 0;
    std::shared_ptr<CancelSignal> cancel;  // of the operation under way

    // Ends the operation under way without its completion; the worker is joined by the next start.
    void Abandon() {
        // Only signals and does not wait for the thread, so the Reset hook does not block on a
        // join.
        if (cancel) cancel->Raise();
        generation++;
        busy = false;
    }
};

TcpClient::TcpClient() : TcpClient(Limits{}) {}

TcpClient::TcpClient(Limits limits) : core(std::make_shared<Core>()) {
    this->limits.connectTimeoutSeconds = CleanLimit(limits.connectTimeoutSeconds);
    this->limits.readTimeoutSeconds = CleanLimit(limits.readTimeoutSeconds);
    // The hook holds a weak pointer, so it neither keeps the state alive nor touches it after the
    // client is gone.
    const std::weak_ptr<Core> weak = core;
    resetHook = Engine::AddHook(EngineHook::Reset, [weak](float) {
        if (const auto state = weak.lock()) state->Abandon();
    });
}

TcpClient::~TcpClient() {
    Engine::RemoveHook(resetHook);
    Close();
}

bool TcpClient::Connected() const {
    return core->socket.Valid();
}

bool TcpClient::Busy() const {
    return core->busy;
}

// The signal must be raised before the join, or the join could last until the operation's time
// limit.
void TcpClient::StopWorker() {
    if (core->cancel) core->cancel->Raise();
    if (worker.joinable()) worker.join();
    core->cancel.reset();
}

void TcpClient::Close() {
    // The order matters. The worker must have ended before the socket is closed, or it could poll
    // a descriptor number that has since been given to something else. Abandon then makes a
    // completion the worker posted before ending count as outdated.
    StopWorker();
    core->Abandon();
    core->socket.Reset();
}

void TcpClient::Start(std::function<void(const std::shared_ptr<CancelSignal>&)> work) {
    // The previous worker has posted its completion (or was cancelled) and is ending; joining is immediate.
    if (worker.joinable()) worker.join();
    core->cancel = std::make_shared<CancelSignal>();
    core->busy = true;
    // The worker gets its own share of the signal, so it stays valid when StopWorker or a later
    // start replaces the one in core.
    worker = std::thread([work = std::move(work), signal = core->cancel] { work(signal); });
}

void TcpClient::ConnectAsync(std::string host, int port, ConnectCallback done) {
    const std::weak_ptr<Core> weak = core;
    if (core->busy) {
        const NetResult busy = NetResult::Failure(NetStatus::Busy, "another operation is under way");
        LogFailure(busy, "connect to " + host);
        // The refused call changes neither generation nor busy, so the operation under way still
        // completes.
        MainThread::Post([done = std::move(done), busy] {
            if (done) done(busy);
        });
        return;
    }
    // Drops any earlier connection, and must come before the generation is read: Close raises that
    // number, so a value taken earlier would make this connect's own completion look outdated.
    Close();
    const std::uint64_t generation = core->generation;
    const float seconds = limits.connectTimeoutSeconds;
    Start([weak, generation, seconds, host = std::move(host), port,
           done = std::move(done)](const std::shared_ptr<CancelSignal>& signal) mutable {
        // Set once, before the name is resolved, so resolving and all addresses share a single
        // time limit.
        const auto deadline = DeadlineAfter(seconds);
        NetResult result;
        const auto endpoints = Dns::Resolve(host, port, &result);
        FileDescriptor connected;
        bool refused = false;
        for (const auto& endpoint : endpoints) {
            // A cancelled worker leaves without posting, so the callback is not called; busy is
            // cleared by Abandon on the main thread.
            if (signal->Raised()) return;
            auto attempt = ConnectTo(endpoint, *signal, deadline);
            if (attempt.cancelled) return;
            if (attempt.socket) {
                connected = std::move(attempt.socket);
                result = NetResult::Success();
                break;
            }
            // Remembers a refusal even if a later address fails differently. When the first
            // address refuses and the second is unreachable, the result is ConnectionRefused; a
            // time-out keeps its own status.
            refused = refused || attempt.result.status == NetStatus::ConnectionRefused;
            result = attempt.result;
            // The shared deadline has passed, so further addresses would have no time left.
            if (result.status == NetStatus::TimedOut) break;
        }
        if (!connected && refused && result.status != NetStatus::TimedOut) {
            result = NetResult::Failure(NetStatus::ConnectionRefused, "connection refused by " + host);
        }
        if (!result.Ok()) LogFailureFromWorker(result, "connect to " + host + ":" + std::to_string(port));
        // Behind a shared pointer the posted lambda can be copied without copying the descriptor,
        // which is moved into the state only after the generation check.
        auto socket = std::make_shared<FileDescriptor>(std::move(connected));
        MainThread::Post([weak, generation, socket, result, done = std::move(done)] {
            const auto state = weak.lock();
            if (!state || state->generation != generation) return;
            // Cleared before the callback runs, so the callback can start the next operation. The
            // locked pointer keeps the state alive even if the callback destroys the client.
            state->busy = false;
            state->socket = std::move(*socket);
            if (done) done(result);
        });
    });
}

void TcpClient::ReadAsync(std::size_t maxBytes, ReadCallback done) {
    ReadOperation(maxBytes, false, std::move(done));
}

void TcpClient::ReadToEndAsync(std::size_t maxBytes, ReadCallback done) {
    ReadOperation(maxBytes, true, std::move(done));
}

// Shared by both reads. With toEnd unset, the first piece that arrives completes the read, up to
// maxBytes; with it set, pieces are gathered until the peer closes. Refusals are reported in the
// order busy, not connected, zero limit.
void TcpClient::ReadOperation(std::size_t maxBytes, bool toEnd, ReadCallback done) {
    NetResult refusal;
    if (core->busy) {
        refusal = NetResult::Failure(NetStatus::Busy, "another operation is under way");
    } else if (!core->socket) {
        refusal = NetResult::Failure(NetStatus::NotConnected, "the client is not connected");
    } else if (maxBytes == 0) {
        refusal = NetResult::Failure(NetStatus::InvalidArgument, "a read of zero bytes");
    }
    if (!refusal.Ok()) {
        LogFailure(refusal, "read");
        MainThread::Post([done = std::move(done), refusal] {
            if (done) done(refusal, {});
        });
        return;
    }
    const std::weak_ptr<Core> weak = core;
    const std::uint64_t generation = core->generation;
    const int fd = core->socket.Get();  // stays open: Close joins this worker before closing it
    const float seconds = limits.readTimeoutSeconds;
    Start([weak, generation, fd, seconds, maxBytes, toEnd,
           done = std::move(done)](const std::shared_ptr<CancelSignal>& signal) mutable {
        // One limit for the whole read: data that keeps arriving does not extend it.
        const auto deadline = DeadlineAfter(seconds);
        std::string data;
        NetResult result;
        char buffer[4096];
        for (;;) {
            const Wait wait = WaitFor(fd, POLLIN, *signal, deadline);
            if (wait == Wait::Cancelled) return;
            if (wait == Wait::TimedOut) {
                result = NetResult::Failure(NetStatus::TimedOut, "read time limit passed");
                break;
            }
            if (wait == Wait::Failed) {
                result = NetResult::Failure(NetStatus::Failed, SystemError("poll", errno));
                break;
            }
            // One byte past the limit is enough to know the reply is too large.
            const std::size_t room = toEnd ? maxBytes - data.size() + 1 : maxBytes;
            const ssize_t got = ::recv(fd, buffer, room < sizeof buffer ? room : sizeof buffer, 0);
            if (got < 0) {
                // Poll can report a socket ready that then has nothing to give; the loop goes back
                // to waiting under the same deadline.
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                result = NetResult::Failure(NetStatus::Failed, SystemError("recv", errno));
                break;
            }
            if (got == 0) {
                // A close is the normal end when reading to the end, even with no bytes at all, so
                // that stays a success. For a single read it means nothing came, which is a
                // failure.
                if (!toEnd && data.empty()) {
                    result =
                        NetResult::Failure(NetStatus::ConnectionClosed, "the peer closed the connection");
                }
                break;
            }
            data.append(buffer, static_cast<std::size_t>(got));
            // With a limit of 10, exactly 10 bytes followed by a close succeed, while an 11th byte
            // ends the read as too large.
            if (toEnd && data.size() > maxBytes) {
                result = NetResult::Failure(NetStatus::TooLarge,
                                            "the peer sent more than " + std::to_string(maxBytes) + " bytes");
                break;
            }
            if (!toEnd) break;
        }
        if (!result.Ok()) {
            // A failed read hands over no partial data: a time-out after 3000 bytes gives an empty
            // string.
            data.clear();
            LogFailureFromWorker(result, "read");
        }
        MainThread::Post(
            [weak, generation, result, data = std::move(data), done = std::move(done)]() mutable {
                const auto state = weak.lock();
                // Closed, reset or destroyed in the meantime: the data is dropped and the callback
                // is not called.
                if (!state || state->generation != generation) return;
                state->busy = false;
                if (done) done(result, std::move(data));
            });
    });
}
