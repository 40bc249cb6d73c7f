#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/transport/CommandDispatcher.h"
#include "multiplayer/transport/MainThreadQueue.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/OutgoingCommandQueue.h"
#include "multiplayer/transport/SessionSettings.h"
#include "multiplayer/transport/SharedDataTables.h"
#include "multiplayer/transport/SystemErrors.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace Orvex::MP {

class MultiPlayer;
class NetworkPackage;
class ServerCommandHandlers;

// What the receive threads, the dispatcher and the main thread share of a session; every member is
// safe on any thread. The receive threads hold it, so it outlives the component while they end.
//
// - The connection generation moves on with every connect and disconnect. Runs, posted steps and
//   failure reports of an older generation are dropped: nothing of an earlier connection reaches a
//   newer one.
// - Only the first failure of a generation is reported, so one broken connection gives one error
//   report and one disconnect, whichever transport noticed it first.
class SessionCore : public std::enable_shared_from_this<SessionCore> {
public:
    enum class Transport { Tcp, Udp };

    SessionCore(std::shared_ptr<NetworkPackage> tcpCodec, std::shared_ptr<NetworkPackage> udpCodec,
                SessionSettings settings, SystemErrors errors);

    // The component that posted steps reach; set on the main thread once it exists (its creation
    // step), before any thread starts, and read by posted steps only.
    void SetOwner(Ref<MultiPlayer> component) { owner = component; }
    const std::shared_ptr<NetworkPackage> tcpCodec;
    const std::shared_ptr<NetworkPackage> udpCodec;
    const SessionSettings settings;
    SystemErrors errors;
    CommandDispatcher dispatcher;
    OutgoingCommandQueue tcpQueue;
    OutgoingCommandQueue udpQueue;

    std::uint64_t Generation() const { return generation.load(std::memory_order_acquire); }
    std::uint64_t NextGeneration() { return generation.fetch_add(1, std::memory_order_acq_rel) + 1; }

    // Runs `step` on the main thread (at once when called there) unless the generation has moved on
    // or the component is gone by then.
    void Post(std::uint64_t generation, std::function<void(MultiPlayer&)> step);
    // The same without a second wrapping of the step (the dispatcher's per-command path). `step` is
    // called as step(MultiPlayer&).
    template <class F>
    void PostStep(std::uint64_t forGeneration, F&& step) {
        MainThreadQueue::RunOnMainThread(
            [self = shared_from_this(), forGeneration, step = std::forward<F>(step)]() mutable {
                if (self->Generation() != forGeneration) return;
                if (MultiPlayer* mp = self->OwnerOnMainThread()) step(*mp);
            });
    }
    // The component, or null once it is gone; main thread.
    MultiPlayer* OwnerOnMainThread() const;
    // A quick send from any thread (it runs on the main thread).
    void QuickSend(Transport transport, std::uint64_t generation, std::string command, std::int32_t objectId,
                   NetValue value);
    // A receive thread's failure: reported through SystemError with "Connection Failed" and followed by
    // Disconnect(false) when the report went out; silent for an older generation or a second failure.
    // A cause, when given, is logged once with the report: what ended the connection, never what it
    // carried.
    void ReportConnectionFailure(const std::string& code, std::uint64_t generation,
                                 const std::string& cause = {});

    // The thread processing a run: the run arrived on `generation`; waits while the main-thread
    // queue holds more than its bound. False when the wait was given up.
    bool WaitForMainThreadRoom(const std::function<bool()>& keepWaiting) const;

    void SetHandlers(std::shared_ptr<ServerCommandHandlers> handlers);
    std::shared_ptr<ServerCommandHandlers> Handlers() const;

    // The last time a run arrived on either transport (Unix seconds).
    std::atomic<std::int32_t> lastCommunicationTime{0};
    // The address the TCP connection reached; the UDP side uses it instead of a second look-up.
    void SetPeerAddress(std::uint64_t generation, std::string address);
    std::string PeerAddress(std::uint64_t generation) const;

    // The session lock and the state the dispatcher writes under it.
    std::mutex sessionLock;
    std::unordered_set<std::int32_t> serverCreatedObjectList;  // under sessionLock
    SharedDataTables sharedData;                               // index tables and roles under sessionLock

private:
    Ref<MultiPlayer> owner;
    std::atomic<std::uint64_t> generation{1};
    std::atomic<std::uint64_t> failedGeneration{0};
    mutable std::mutex handlersLock;
    std::shared_ptr<ServerCommandHandlers> handlers;
    std::uint64_t peerGeneration = 0;  // under handlersLock
    std::string peerAddress;
};

}  // namespace Orvex::MP
