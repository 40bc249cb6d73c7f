#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace Orvex::MP {

// The state of the connection to the session server.
struct NetworkInfo {
    std::string region;
    std::string provider;
    std::string domain;  // copied from the session item at connect
    std::string host;
    std::int32_t port = 0;
    std::int32_t latency = 0;
    bool proxy = false;  // through the server's proxy: port 80 and every packet starts with proxyPortByte
    std::string dataStoreServer;  // "https://" + domain + "/"
    std::string voiceServer;
    std::array<std::uint8_t, 3> proxyPortByte = {250, 0, 0};
    std::string lastHost;
    std::int32_t lastPort = 0;
    bool firstSyncScene = false;
    bool firstNetworkSync = false;
    bool tcpReady = false;
    bool udpReady = false;
    bool playerReady = false;                // both transports accepted: the player is in the session
    bool syncTimersStarted = false;          // the synchronisation timers of this session were started
    std::int64_t lastConnectionStart = 0;    // Unix seconds
    std::int32_t lastCommunicationTime = 0;  // Unix seconds of the last TCP packet received

    // What every reset of the connection state clears.
    void ResetConnection();
};

}  // namespace Orvex::MP
