/*
 * Exercises UdpSocket against an echo server on loopback, one datagram at a time. Send and Receive
 * block and return a NetResult directly, so no queue has to be pumped as in the TCP tests. Besides
 * plain echoes the tests cover the size limits, a silent peer, an unreachable port, a close from
 * another thread and endpoints that Connect must refuse.
 */
#include "engine/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/UdpEchoServer.h"

namespace {

// A UDP port with nothing bound: the kernel answers datagrams with port unreachable.
int UnboundUdpPort() {
    UdpEchoServer probe;
    return probe.Port();
}

}  // namespace

TEST(UdpSocket, EchoesOverIpv4AndIpv6) {
    for (const bool ipv6 : {false, true}) {
        SCOPED_TRACE(ipv6 ? "IPv6" : "IPv4");
        UdpEchoServer server(ipv6);
        ASSERT_GT(server.Port(), 0);
        UdpSocket socket;
        ASSERT_TRUE(socket.Connect(ipv6 ? "::1" : "127.0.0.1", server.Port()).Ok());
        ASSERT_TRUE(socket.Send("New-Connection").Ok());
        std::string reply;
        const NetResult received = socket.Receive(reply, 5.0f);
        ASSERT_TRUE(received.Ok()) << received.message;
        EXPECT_EQ(reply, "New-Connection");
    }
}

TEST(UdpSocket, TheLargestIpv4DatagramArrivesWhole) {
    UdpEchoServer server;
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()).Ok());
    // 65507 is the most an IPv4 datagram can carry: 65535 less 20 bytes of IP header and 8 of UDP
    // header.
    std::string payload(65507, '\0');
    // The bytes run 7, 38, 69 and so on, wrapping at 256, so lost or shifted data would not
    // compare equal.
    for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<char>(i * 31 + 7);
    ASSERT_TRUE(socket.Send(payload).Ok());
    std::string reply;
    ASSERT_TRUE(socket.Receive(reply, 5.0f).Ok());
    EXPECT_EQ(reply.size(), payload.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both 64 KB strings.
    EXPECT_TRUE(reply == payload);
}

TEST(UdpSocket, ADatagramPastTheReceiveLimitIsDroppedAsTooLarge) {
    UdpEchoServer server;
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", server.Port()).Ok());
    ASSERT_TRUE(socket.Send(std::string(1500, 'x')).Ok());
    ASSERT_TRUE(socket.Send("small").Ok());
    std::string datagram;
    // The 1500-byte datagram is taken off the socket although it is over the 1024 limit; otherwise
    // it would block the small one behind it.
    EXPECT_EQ(socket.Receive(datagram, 5.0f, 1024).status, NetStatus::TooLarge);
    EXPECT_EQ(datagram, "");
    ASSERT_TRUE(socket.Receive(datagram, 5.0f, 1024).Ok()) << "the next datagram is read normally";
    EXPECT_EQ(datagram, "small");
}

TEST(UdpSocket, AReceiveEndsTimedOutWhenNothingArrives) {
    // The port is bound but gives no answer, so no port unreachable comes back and the wait ends
    // by time instead of as refused.
    UdpEchoServer silent(false, true);
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", silent.Port()).Ok());
    ASSERT_TRUE(socket.Send("ping").Ok());
    std::string datagram;
    EXPECT_EQ(socket.Receive(datagram, 0.05f).status, NetStatus::TimedOut);
}

TEST(UdpSocket, AnUnreachablePortIsReportedAsRefused) {
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", UnboundUdpPort()).Ok());
    // UDP has no handshake, so both Connect and this first Send succeed; the kernel's error comes
    // back afterwards and surfaces in Receive.
    ASSERT_TRUE(socket.Send("anyone?").Ok());
    std::string datagram;
    EXPECT_EQ(socket.Receive(datagram, 5.0f).status, NetStatus::ConnectionRefused);
}

TEST(UdpSocket, ClosingFromAnotherThreadCancelsAReceiveAtOnce) {
    UdpEchoServer silent(false, true);
    UdpSocket socket;
    ASSERT_TRUE(socket.Connect("127.0.0.1", silent.Port()).Ok());
    NetResult result;
    std::thread receiver([&] {
        std::string datagram;
        result = socket.Receive(datagram, 3600.0f);  // only the close can end it
    });
    // Give the receiver time to start waiting; the close must also work if it has not yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    socket.Close();
    // The join has to come before result is read, since the other thread writes it.
    receiver.join();
    EXPECT_EQ(result.status, NetStatus::Cancelled);
    EXPECT_FALSE(socket.Open());
    std::string datagram;
    // After the close the two calls differ: Receive reports Cancelled at once, while Send reports
    // NotConnected.
    EXPECT_EQ(socket.Receive(datagram, 1.0f).status, NetStatus::Cancelled);
    EXPECT_EQ(socket.Send("late").status, NetStatus::NotConnected);
}

TEST(UdpSocket, RefusesNamesAndBadEndpoints) {
    const struct {
        const char* address;
        int port;
    } cases[] = {
        {"session.example", 7777}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}, {"", 7777}, {"1.2.3", 7777}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        UdpSocket socket;
        EXPECT_EQ(socket.Connect(c.address, c.port).status, NetStatus::InvalidArgument);
        EXPECT_FALSE(socket.Open());
    }
    UdpSocket bracketed;
    // Connecting a UDP socket sends nothing, so this works with no server on the port. The 70000
    // bytes sent next exceed what the 16-bit length field of a datagram can state.
    EXPECT_TRUE(bracketed.Connect("[::1]", 7777).Ok());
    EXPECT_EQ(bracketed.Send(std::string(70000, 'x')).status, NetStatus::TooLarge);
}
