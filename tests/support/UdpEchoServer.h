#pragma once
#include <atomic>
#include <thread>

// A UDP server on the loopback address (IPv4 or IPv6) that sends every datagram back to its sender,
// or, when `silent`, receives and never answers.
class UdpEchoServer {
public:
    explicit UdpEchoServer(bool ipv6 = false, bool silent = false);
    ~UdpEchoServer();
    UdpEchoServer(const UdpEchoServer&) = delete;
    UdpEchoServer& operator=(const UdpEchoServer&) = delete;

    int Port() const { return port; }
    int Received() const { return received; }

private:
    void Serve();
    bool silent;
    int socket = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::atomic<int> received{0};
    std::thread thread;
};
