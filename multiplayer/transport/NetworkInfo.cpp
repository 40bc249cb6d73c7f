/*
 * Clears the per-connection fields; the session's addresses, latency, syncTimersStarted and the
 * recorded times keep their values.
 */
#include "multiplayer/transport/NetworkInfo.h"

namespace Orvex::MP {

void NetworkInfo::ResetConnection() {
    lastHost.clear();
    proxy = false;
    lastPort = 0;
    firstSyncScene = false;
    firstNetworkSync = false;
    tcpReady = false;
    udpReady = false;
    playerReady = false;
}

}  // namespace Orvex::MP
