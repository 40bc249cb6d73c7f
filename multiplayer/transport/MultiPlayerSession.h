#pragma once
#include "engine/net/NetResult.h"
#include "engine/scene/Action.h"
#include "multiplayer/transport/LeaveReason.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SessionInfo.h"
#include "multiplayer/transport/SessionItem.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class UdpSocket;

namespace Orvex::MP {

class MultiPlayer;
class NetworkPackage;
struct PlayerInfo;
class ServerCommandHandlers;
class TcpSessionStream;

// The multiplayer component's connection to a session server: one TCP stream and one connected UDP
// socket on the same port, each with a receive thread that hands every run to the one dispatcher;
// the connect handshake; the outgoing queues and sends; disconnect, reset and the connection
// time-out.
//
// - Main thread unless a member says otherwise. Nothing here waits on a socket: name look-ups,
//   connects and reads run on the receive threads, writes that cannot finish at once finish there.
// - The user sees a failure as one error report (OnUiSystemError) followed by one
//   OnSessionDisconnect with its reason; a stop by the client itself (a new connect, Disconnect,
//   the component's end) ends the threads silently.
// - The time limits and bounds are settings (SessionSettings).
class MultiPlayerSession {
public:
    explicit MultiPlayerSession(MultiPlayer& owner);
    ~MultiPlayerSession();
    MultiPlayerSession(const MultiPlayerSession&) = delete;
    MultiPlayerSession& operator=(const MultiPlayerSession&) = delete;

    // Ends both threads and closes both sockets without any event (the component's end).
    void Shutdown();
    // Makes the component reachable from posted steps; its creation step.
    void Attach();
    // Wires both codecs' send-at-once hook to the quick send; the component's start step.
    void Bind();
    // The connection time-out, the last communication time and the ended threads; every frame.
    void FrameStep(float unscaledDeltaTime);

    // Connecting. Returns at once; the outcome arrives as events.
    void SessionConnect(const SessionItem& session, const std::string& password);
    // Opens (or reopens) the UDP side on the TCP side's port; asked for by the server's acceptance.
    void OpenUdpConnection();
    bool TcpOpen() const;
    bool UdpOpen() const;

    // The handshake of one transport: snapshot, "Empty", then the encrypted "New-Connection".
    void TcpHandshake();
    void UdpHandshake();
    // The handshake payload, filled anew; members keep the place of their first insertion.
    const nlohmann::ordered_json& ConnectionData();
    // Encrypted handshakes (key text, IV text) go out only through this; never logged.
    static std::optional<std::string> EncryptString(std::string_view message, std::string_view keyString,
                                                    std::string_view ivString);
    static std::optional<std::string> DecryptString(std::string_view message, std::string_view keyString,
                                                    std::string_view ivString);

    // Queued commands (any thread): they leave with the next drain.
    void TcpCommandAdd(std::string command, std::int32_t objectId, NetValue value);
    void UdpCommandAdd(std::string command, std::int32_t objectId, NetValue value);
    // Moves both queues into their packets and sends each packet that holds a command.
    void DrainQueues();
    // Quick sends (any thread; they run on the main thread): "Quick-Command", the command, then the
    // packet goes out. An empty command sends only what the packet holds.
    void TcpSendQuickCommand(const std::string& command, std::int32_t objectId, const NetValue& value);
    void UdpSendQuickCommand(const std::string& command, std::int32_t objectId, const NetValue& value);
    // Sees every packet a quick send finishes, before it goes to the socket (true: TCP); for
    // recording what a step sent. Main thread.
    std::function<void(bool tcp, std::span<const std::uint8_t> packet)> packetTap;
    // Raw runs; 3 bytes or fewer are dropped, UDP only while TCP is open.
    void TcpSendServer(std::span<const std::uint8_t> bytes);
    void UdpSendServer(std::span<const std::uint8_t> bytes);
    void TcpSendServer(std::string_view text);
    void UdpSendServer(std::string_view text);
    // Routed commands: the routing entry, then the command, on the TCP queue.
    void SendCommandServer(std::string command, std::int32_t objectId, NetValue value);
    void SendCommandAllPlayer(std::string command, std::int32_t objectId, NetValue value);
    void SendCommandAllPlayerButExcludeManager(std::string command, std::int32_t objectId, NetValue value);
    void SendCommandAllPlayerButExcludePlayer(const PlayerInfo& player, std::string command,
                                              std::int32_t objectId, NetValue value);
    void SendCommandPlayer(const PlayerInfo& player, std::string command, std::int32_t objectId,
                           NetValue value);
    void SendCommandManager(std::string command, std::int32_t objectId, NetValue value);

    // Ends the session (any thread; the work runs on the main thread).
    void Disconnect(bool networkProblem);
    // Clears what the connection negotiated (any thread; runs on the main thread). The network-problem
    // form keeps the player list and the objects' server identities.
    void ResetVariables(bool networkProblem);
    // The connection time-out: only the newest one can fire.
    void StartConnectionTimeout();
    void StopConnectionTimeout();
    bool ConnectionTimeoutPending() const { return timeoutPending; }

    // The dispatcher (any thread): processes the run or queues it behind the one under way.
    void CommandProcess(const std::string& connType, const std::shared_ptr<NetworkPackage>& codec,
                        std::vector<std::uint8_t> bytes);
    // The data store's hand-off: runs the dispatcher for the codec with an empty run.
    void CommandProcessQuickly(const std::shared_ptr<NetworkPackage>& codec);

    // The handlers of the commands outside the transport (the default does the two echoes only).
    void SetHandlers(std::shared_ptr<ServerCommandHandlers> handlers);

    // Events, raised on the main thread.
    std::map<std::string, Action<std::int32_t, NetValue>> onCommandByName;  // (object id, value)
    Action<std::string, std::int32_t, NetValue> onCommandAll;               // (name, object id, value)
    Action<SessionInfo, LeaveReason> OnSessionDisconnect;

    SessionCore& core() { return *shared; }
    const std::shared_ptr<SessionCore>& sharedCore() const { return shared; }

private:
    enum class Transport { Tcp, Udp };
    void QuickSendNow(Transport transport, const std::string& command, std::int32_t objectId,
                      const NetValue& value);
    void Handshake(Transport transport);
    void DisconnectNow(bool networkProblem);
    void ResetNow(bool networkProblem);
    void StopTcp();
    void StopUdp();
    struct EndingThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void Retire(std::thread& thread, std::shared_ptr<std::atomic<bool>>& done);
    void JoinEnded(bool all);
    void ProcessRun(const CommandProcessQueueItem& item);

    MultiPlayer& owner;
    std::shared_ptr<SessionCore> shared;
    std::shared_ptr<TcpSessionStream> tcpStream;
    std::shared_ptr<UdpSocket> udpClient;
    std::thread tcpClientThread;
    std::thread udpClientThread;
    std::shared_ptr<std::atomic<bool>> tcpThreadDone;
    std::shared_ptr<std::atomic<bool>> udpThreadDone;
    std::shared_ptr<std::atomic<bool>> udpThreadStop;
    std::vector<EndingThread> endedThreads;
    bool timeoutPending = false;
    float timeoutRemaining = 0.0f;
    nlohmann::ordered_json connectionData = nlohmann::ordered_json::object();
    std::string sessionPassword;  // the room password; sent in the handshake payload only
};

}  // namespace Orvex::MP
