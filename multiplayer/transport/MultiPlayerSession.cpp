/*
 * Opens, watches and ends the connection's sockets and receive threads. SessionConnect begins a
 * new generation, retires the old TCP side, resets the negotiated state, starts the time-out and
 * launches the TCP thread; OpenUdpConnection later adds the UDP side under the same generation.
 * Stopping never waits: sockets are closed and their threads moved to endedThreads, where
 * FrameStep joins the finished ones and Shutdown joins all. Threads share ownership of the core
 * and their socket, so these stay valid until a retired thread has ended.
 */
#include "multiplayer/transport/MultiPlayerSession.h"

#include "engine/core/Log.h"
#include "engine/net/UdpSocket.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/ServerCommandHandlers.h"
#include "multiplayer/transport/SessionReceiveThreads.h"
#include "multiplayer/transport/TcpSessionStream.h"

#include <exception>

namespace Orvex::MP {

MultiPlayerSession::MultiPlayerSession(MultiPlayer& owner)
    : owner(owner),
      shared(std::make_shared<SessionCore>(owner.tcpNetworkPackage, owner.udpNetworkPackage,
                                           SessionSettings::FromSettings(), owner.errorReports())) {
    // The session outlives every run: its end joins the receive threads before it goes.
    shared->dispatcher.SetRunHandler([this](const CommandProcessQueueItem& item) { ProcessRun(item); });
}

MultiPlayerSession::~MultiPlayerSession() {
    Shutdown();
    // The core is shared and may outlive this object, while the handler holds a bare this, so it
    // is removed once the threads are joined.
    shared->dispatcher.SetRunHandler(nullptr);
}

void MultiPlayerSession::Shutdown() {
    // The generation moves on first, so whatever the ending threads still deliver already counts
    // as old. Every step here accepts an already stopped session, which lets the destructor repeat
    // an earlier Shutdown.
    shared->NextGeneration();
    timeoutPending = false;
    StopTcp();
    StopUdp();
    // Stopped threads end at once (a name look-up under way is waited for); runs still queued are
    // then dropped by generation.
    JoinEnded(true);
    shared->dispatcher.RunExclusive([] {});
}

void MultiPlayerSession::Attach() {
    shared->SetOwner(Ref<MultiPlayer>(&owner));
}

void MultiPlayerSession::Bind() {
    // These hooks hold a bare this and may be called only while the session lives.
    owner.tcpNetworkPackage->SendThePackageQuickly = [this] { QuickSendNow(Transport::Tcp, {}, 0, {}); };
    owner.udpNetworkPackage->SendThePackageQuickly = [this] { QuickSendNow(Transport::Udp, {}, 0, {}); };
    // A batch downloaded from the data store is delivered by running the dispatcher at once.
    owner.tcpNetworkPackage->CommandProcessQuickly = [this] {
        CommandProcessQuickly(owner.tcpNetworkPackage);
    };
    owner.udpNetworkPackage->CommandProcessQuickly = [this] {
        CommandProcessQuickly(owner.udpNetworkPackage);
    };
}

void MultiPlayerSession::FrameStep(float unscaledDeltaTime) {
    const std::int32_t last = shared->lastCommunicationTime.load(std::memory_order_relaxed);
    // Zero means that no time has been recorded, and the owner's value is left alone.
    if (last != 0) owner.networkInfo.lastCommunicationTime = last;
    JoinEnded(false);
    if (!timeoutPending) return;
    timeoutRemaining -= unscaledDeltaTime;
    if (timeoutRemaining > 0.0f) return;
    // Cleared before the report, so the time-out fires once and a connect started from within the
    // report can set its own. With 0.05 s left and frames of 0.016 s, it fires on the fourth
    // frame.
    timeoutPending = false;
    if (owner.SystemError("ERR-TIMEOUT", "Connection Timeout")) Disconnect(false);
}

void MultiPlayerSession::SessionConnect(const SessionItem& session, const std::string& password) {
    const std::uint64_t generation = shared->NextGeneration();
    sessionPassword = password;
    owner.networkInfo.domain = session.domain;
    owner.networkInfo.host = session.host;
    owner.networkInfo.port = session.port;
    // The earlier connection's thread ends silently; the reset waits for a run under way, so the
    // codec settings below change while no receive thread reads them.
    StopTcp();
    ResetVariables(true);
    owner.tcpNetworkPackage->LogPath = owner.CommunicationLogPath();
    owner.udpNetworkPackage->LogPath = owner.tcpNetworkPackage->LogPath;
    StartConnectionTimeout();
    // An unusable address starts no thread and reports nothing here; the time-out started above is
    // what ends the attempt. Port 65535 passes, 0 and 65536 do not.
    if (session.host.empty() || session.port <= 0 || session.port > 65535) return;
    owner.networkInfo.dataStoreServer = "https://" + session.domain + "/";
    owner.tcpNetworkPackage->DataStoreUrl = owner.networkInfo.dataStoreServer;
    owner.udpNetworkPackage->DataStoreUrl = owner.networkInfo.dataStoreServer;

    const SessionSettings& limits = shared->settings;
    tcpStream = std::make_shared<TcpSessionStream>(limits.maxUnsentBytes, limits.sendTimeoutSeconds);
    // A new flag for each connection: the retired thread keeps the old one, so its end cannot mark
    // this thread as finished.
    tcpThreadDone = std::make_shared<std::atomic<bool>>(false);
    try {
        tcpClientThread = std::thread(SessionReceiveThreads::TcpClientThreadVoid, shared, tcpStream,
                                      generation, session.host, session.port, tcpThreadDone);
    } catch (const std::exception& e) {
        Log::Error("MultiPlayer", "SessionConnect: the TCP receive thread did not start: {0}", e.what());
        // Dropped so that TcpOpen answers false; the thread object is still empty, so there is
        // nothing to join.
        tcpStream.reset();
        if (owner.SystemError("NETWORK-ERROR-TCP", "Connection Failed")) Disconnect(false);
    }
}

void MultiPlayerSession::OpenUdpConnection() {
    // Needed on a reopen too: assigning to a std::thread that is still joinable would terminate
    // the program, and StopUdp moves the old thread out.
    StopUdp();
    // Read, not advanced: the UDP side belongs to the TCP connection under way.
    const std::uint64_t generation = shared->Generation();
    udpClient = std::make_shared<UdpSocket>();
    udpThreadStop = std::make_shared<std::atomic<bool>>(false);
    udpThreadDone = std::make_shared<std::atomic<bool>>(false);
    try {
        udpClientThread =
            std::thread(SessionReceiveThreads::UdpClientThreadVoid, shared, udpClient, generation,
                        owner.networkInfo.host, owner.networkInfo.port, udpThreadStop, udpThreadDone);
    } catch (const std::exception& e) {
        Log::Error("MultiPlayer", "OpenUdpConnection: the UDP receive thread did not start: {0}", e.what());
        udpClient.reset();
        if (owner.SystemError("NETWORK-ERROR-UDP", "Connection Failed")) Disconnect(false);
    }
}

bool MultiPlayerSession::TcpOpen() const {
    return tcpStream && tcpStream->Open();
}

bool MultiPlayerSession::UdpOpen() const {
    return udpClient && udpClient->Open();
}

void MultiPlayerSession::StopTcp() {
    // Closed explicitly, because the receive thread has its own reference and a reset alone would
    // leave the stream open.
    if (tcpStream) tcpStream->Close();
    tcpStream.reset();
    Retire(tcpClientThread, tcpThreadDone);
}

void MultiPlayerSession::StopUdp() {
    // Raised before the close, so a thread woken by the closed socket already finds the request to
    // stop.
    if (udpThreadStop) udpThreadStop->store(true);
    if (udpClient) udpClient->Close();
    udpClient.reset();
    Retire(udpClientThread, udpThreadDone);
}

void MultiPlayerSession::Retire(std::thread& thread, std::shared_ptr<std::atomic<bool>>& done) {
    // Not joined here, since the thread may still be in a name look-up and would hold up the main
    // thread. The move leaves the member empty and ready for the next connection.
    if (thread.joinable()) endedThreads.push_back(EndingThread{std::move(thread), std::move(done)});
    done.reset();
}

void MultiPlayerSession::JoinEnded(bool all) {
    for (auto it = endedThreads.begin(); it != endedThreads.end();) {
        // Without all, only threads that have raised their flag are joined, so the join hardly
        // waits; with all, each one is waited for.
        if (all || (it->done && it->done->load(std::memory_order_acquire))) {
            if (it->thread.joinable()) it->thread.join();
            it = endedThreads.erase(it);
        } else {
            ++it;
        }
    }
}

void MultiPlayerSession::SetHandlers(std::shared_ptr<ServerCommandHandlers> handlers) {
    shared->SetHandlers(std::move(handlers));
}

}  // namespace Orvex::MP
