/*
 * Checks the plain records of the multiplayer transport: the values that fresh player, network and
 * session records start with, and which network fields ResetConnection puts back while the
 * configured host stays.
 */
#include "multiplayer/transport/NetworkInfo.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/Session.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

TEST(SessionRecords, FreshRecordsHoldTheirDefaults) {
    const PlayerInfo player;
    EXPECT_EQ(player.status, "Unknown");
    EXPECT_EQ(player.name, "");
    EXPECT_EQ(player.leaveReason, LeaveReason::Null);
    EXPECT_TRUE(player.channels.empty() && player.social.empty() && player.playerData.empty());

    const NetworkInfo network;
    EXPECT_EQ(network.proxyPortByte, (std::array<std::uint8_t, 3>{250, 0, 0}));

    const Session session;
    EXPECT_FALSE(session.name.has_value()) << "a session's texts are absent, not empty";
    EXPECT_EQ(session.maxPlayer, 0);
}

TEST(SessionRecords, AResetClearsTheConnectionButKeepsTheServer) {
    // Every field expected to be cleared is first set to something else, so a reset that did
    // nothing would fail. host and lastHost hold the same text, which shows that only the second
    // one is wiped.
    NetworkInfo network;
    network.host = "session.example";
    network.lastHost = "session.example";
    network.lastPort = 7000;
    network.proxy = network.tcpReady = network.udpReady = network.playerReady = true;
    network.firstSyncScene = network.firstNetworkSync = true;
    network.ResetConnection();
    EXPECT_EQ(network.lastHost, "");
    EXPECT_EQ(network.lastPort, 0);
    EXPECT_FALSE(network.proxy || network.tcpReady || network.udpReady || network.playerReady ||
                 network.firstSyncScene || network.firstNetworkSync);
    EXPECT_EQ(network.host, "session.example");
}
