/*
 * Carries work and failures from the network threads to the component on the main thread, and
 * holds the handlers and the peer address they share. Each step, failure report and address is
 * tied to a connection generation, and a stale one has no effect. The generations are atomics,
 * while handlersLock guards the handlers and the address.
 */
#include "multiplayer/transport/SessionCore.h"

#include "engine/core/Log.h"

#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/ServerCommandHandlers.h"

#include <chrono>
#include <thread>

namespace Orvex::MP {

// Starts with the base handlers, so Handlers() never returns null.
SessionCore::SessionCore(std::shared_ptr<NetworkPackage> tcpCodec, std::shared_ptr<NetworkPackage> udpCodec,
                         SessionSettings settings, SystemErrors errors)
    : tcpCodec(std::move(tcpCodec)),
      udpCodec(std::move(udpCodec)),
      settings(settings),
      errors(std::move(errors)),
      dispatcher(settings.maxQueuedRuns),
      handlers(std::make_shared<ServerCommandHandlers>()) {}

void SessionCore::Post(std::uint64_t forGeneration, std::function<void(MultiPlayer&)> step) {
    PostStep(forGeneration, std::move(step));
}

MultiPlayer* SessionCore::OwnerOnMainThread() const {
    return owner.Get();
}

// The command and value are moved into the step, so the caller's own need not outlive the call.
void SessionCore::QuickSend(Transport transport, std::uint64_t forGeneration, std::string command,
                            std::int32_t objectId, NetValue value) {
    Post(forGeneration,
         [transport, command = std::move(command), objectId, value = std::move(value)](MultiPlayer& mp) {
             if (transport == Transport::Tcp) {
                 mp.session().TcpSendQuickCommand(command, objectId, value);
             } else {
                 mp.session().UdpSendQuickCommand(command, objectId, value);
             }
         });
}

void SessionCore::ReportConnectionFailure(const std::string& code, std::uint64_t forGeneration,
                                          const std::string& cause) {
    if (Generation() != forGeneration) return;
    // Claims the generation's single report. If both transports fail on generation 5 while the
    // stored value is 4, one exchange turns 4 into 5; the other reloads 5, finds it not below its
    // own and returns. A failed exchange refreshes expected, so the test repeats on current data.
    std::uint64_t expected = failedGeneration.load(std::memory_order_acquire);
    do {
        if (expected >= forGeneration) return;  // this connection already failed once
    } while (!failedGeneration.compare_exchange_weak(expected, forGeneration, std::memory_order_acq_rel));
    if (!cause.empty()) Log::Warning("MultiPlayer", "{0}: the connection ended: {1}", code, cause);
    if (!errors.SystemError(code, "Connection Failed")) return;
    // The step is dropped if a newer connection has begun by then, so it cannot disconnect that
    // one.
    Post(forGeneration, [](MultiPlayer& mp) { mp.session().Disconnect(false); });
}

bool SessionCore::WaitForMainThreadRoom(const std::function<bool()>& keepWaiting) const {
    // With a bound of 100, a count of 100 waits and 99 passes. keepWaiting is asked only while the
    // queue is full, before each sleep of 2 ms.
    while (MainThreadQueue::PendingCount() >= settings.maxMainThreadSteps) {
        if (!keepWaiting()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void SessionCore::SetHandlers(std::shared_ptr<ServerCommandHandlers> value) {
    std::lock_guard<std::mutex> guard(handlersLock);
    handlers = value ? std::move(value) : std::make_shared<ServerCommandHandlers>();
}

std::shared_ptr<ServerCommandHandlers> SessionCore::Handlers() const {
    std::lock_guard<std::mutex> guard(handlersLock);
    // Returns a shared copy, so a caller can finish with its handlers after SetHandlers has
    // replaced them.
    return handlers;
}

void SessionCore::SetPeerAddress(std::uint64_t forGeneration, std::string address) {
    std::lock_guard<std::mutex> guard(handlersLock);
    peerGeneration = forGeneration;
    peerAddress = std::move(address);
}

std::string SessionCore::PeerAddress(std::uint64_t forGeneration) const {
    std::lock_guard<std::mutex> guard(handlersLock);
    // An address stored for another connection reads as empty.
    return peerGeneration == forGeneration ? peerAddress : std::string();
}

}  // namespace Orvex::MP
