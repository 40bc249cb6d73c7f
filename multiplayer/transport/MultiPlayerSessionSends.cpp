/*
 * Carries commands to the server along two paths. Queued commands, including the relayed
 * Send-Command family, wait in the shared TCP and UDP queues until DrainQueues moves them into the
 * codecs and sends each run that holds commands. Quick commands skip the queues: QuickSendNow
 * writes them into the codec, finishes the packet and hands it to TcpSendServer or UdpSendServer.
 * Both paths end in QuickSendNow, which has no thread check of its own, so TcpSendQuickCommand and
 * UdpSendQuickCommand first move to the main thread.
 */
#include "engine/net/UdpSocket.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSession.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/TcpSessionStream.h"

#include "engine/crypto/Utf8.h"

namespace Orvex::MP {

namespace {
// Runs of this many bytes or fewer never go out: no packet is that short.
constexpr std::size_t MinimumRunBytes = 3;

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    // A code point above 0xFFFF takes two UTF-16 units. The letter "a" plus one such character is
    // 5 bytes but 1 + 2 = 3 units, so the text sends below drop it.
    for (const char32_t c : Utf8::Decode(AsBytes(text))) units += c > 0xFFFF ? 2 : 1;
    return units;
}

std::span<const std::uint8_t> BytesOfText(std::string_view text) {
    // The span borrows the text's memory and is valid only while that memory lives.
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
}  // namespace

void MultiPlayerSession::TcpCommandAdd(std::string command, std::int32_t objectId, NetValue value) {
    shared->tcpQueue.Add(std::move(command), objectId, std::move(value));
}

void MultiPlayerSession::UdpCommandAdd(std::string command, std::int32_t objectId, NetValue value) {
    shared->udpQueue.Add(std::move(command), objectId, std::move(value));
}

void MultiPlayerSession::DrainQueues() {
    shared->tcpQueue.DrainInto(*owner.tcpNetworkPackage);
    shared->udpQueue.DrainInto(*owner.udpNetworkPackage);
    // An empty command makes QuickSendNow send what the queue just put in the codec, without a
    // Quick-Command marker.
    if (owner.tcpNetworkPackage->CommandCount() > 0) QuickSendNow(Transport::Tcp, {}, 0, {});
    if (owner.udpNetworkPackage->CommandCount() > 0) QuickSendNow(Transport::Udp, {}, 0, {});
}

void MultiPlayerSession::TcpSendQuickCommand(const std::string& command, std::int32_t objectId,
                                             const NetValue& value) {
    if (MultiPlayer::IsOnMainThread()) {
        QuickSendNow(Transport::Tcp, command, objectId, value);
        return;
    }
    // Command and value are copied into the task, because the caller's references may be gone when
    // it runs.
    MultiPlayer::RunOnMainThread([ref = Ref<MultiPlayer>(&owner), command, objectId, value] {
        if (MultiPlayer* mp = ref.Get()) mp->session().TcpSendQuickCommand(command, objectId, value);
    });
}

void MultiPlayerSession::UdpSendQuickCommand(const std::string& command, std::int32_t objectId,
                                             const NetValue& value) {
    if (MultiPlayer::IsOnMainThread()) {
        QuickSendNow(Transport::Udp, command, objectId, value);
        return;
    }
    MultiPlayer::RunOnMainThread([ref = Ref<MultiPlayer>(&owner), command, objectId, value] {
        if (MultiPlayer* mp = ref.Get()) mp->session().UdpSendQuickCommand(command, objectId, value);
    });
}

void MultiPlayerSession::QuickSendNow(Transport transport, const std::string& command, std::int32_t objectId,
                                      const NetValue& value) {
    NetworkPackage& codec = transport == Transport::Tcp ? *owner.tcpNetworkPackage : *owner.udpNetworkPackage;
    if (!command.empty()) {
        codec.CommandAdd("Quick-Command", 0, true);
        codec.CommandAdd(command, objectId, value);
    }
    const std::span<const std::uint8_t> packet = codec.CommandFinish(transport == Transport::Tcp);
    // The tap sees the packet even if the send below then drops it. The packet is a view, so a tap
    // that needs the bytes later must copy them.
    if (packetTap) packetTap(transport == Transport::Tcp, packet);
    if (transport == Transport::Tcp) {
        TcpSendServer(packet);
    } else {
        UdpSendServer(packet);
    }
    codec.CommandBegin();
}

void MultiPlayerSession::TcpSendServer(std::span<const std::uint8_t> bytes) {
    if (!tcpStream || bytes.size() <= MinimumRunBytes) return;
    tcpStream->Write(bytes);  // a refused write shuts the stream down; the receive thread reports it
}

void MultiPlayerSession::UdpSendServer(std::span<const std::uint8_t> bytes) {
    // UDP depends on TCP: without an open TCP connection the bytes are silently dropped.
    if (!udpClient || bytes.size() <= MinimumRunBytes || !TcpOpen()) return;
    udpClient->Send(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void MultiPlayerSession::TcpSendServer(std::string_view text) {
    if (Utf16Length(text) <= MinimumRunBytes) return;
    // The byte overload checks the length again, but valid UTF-8 never has fewer bytes than UTF-16
    // units, so that check drops nothing that passed here.
    TcpSendServer(BytesOfText(text));
}

void MultiPlayerSession::UdpSendServer(std::string_view text) {
    if (Utf16Length(text) <= MinimumRunBytes) return;
    UdpSendServer(BytesOfText(text));
}

void MultiPlayerSession::SendCommandServer(std::string command, std::int32_t objectId, NetValue value) {
    // The first entry names the recipients and the second is the command meant for them; AddPair
    // takes both in one call.
    shared->tcpQueue.AddPair({"Send-Command-Server", 0, std::int32_t{0}},
                             {std::move(command), objectId, std::move(value)});
}

void MultiPlayerSession::SendCommandAllPlayer(std::string command, std::int32_t objectId, NetValue value) {
    shared->tcpQueue.AddPair({"Send-Command-All-Player", 0, std::int32_t{0}},
                             {std::move(command), objectId, std::move(value)});
}

void MultiPlayerSession::SendCommandAllPlayerButExcludeManager(std::string command, std::int32_t objectId,
                                                               NetValue value) {
    shared->tcpQueue.AddPair({"Send-Command-All-Player-But-Exclude-Manager", 0, std::int32_t{0}},
                             {std::move(command), objectId, std::move(value)});
}

void MultiPlayerSession::SendCommandAllPlayerButExcludePlayer(const PlayerInfo& player, std::string command,
                                                              std::int32_t objectId, NetValue value) {
    // The excluded player's id travels as the object id with value 0: id 7 gives 7, 0, whereas
    // SendCommandPlayer puts it in the value and gives 0, 7.
    shared->tcpQueue.AddPair(
        {"Send-Command-All-Player-But-Exclude-Player", player.playerServerId, std::int32_t{0}},
        {std::move(command), objectId, std::move(value)});
}

void MultiPlayerSession::SendCommandPlayer(const PlayerInfo& player, std::string command,
                                           std::int32_t objectId, NetValue value) {
    shared->tcpQueue.AddPair({"Send-Command-Player", 0, std::int32_t{player.playerServerId}},
                             {std::move(command), objectId, std::move(value)});
}

void MultiPlayerSession::SendCommandManager(std::string command, std::int32_t objectId, NetValue value) {
    shared->tcpQueue.AddPair({"Send-Command-Manager", 0, std::int32_t{0}},
                             {std::move(command), objectId, std::move(value)});
}

}  // namespace Orvex::MP
