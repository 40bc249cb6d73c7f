#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/net/FileDescriptor.h"

// One ICMP echo to an IPv4 or IPv6 address text, polled from the main thread for its round trip.
//
// - The echo goes out from the constructor; IsDone() reads the reply without blocking, so polling it
//   every few frames is enough. The round trip comes from the kernel's receive time stamp, so the
//   polling interval does not add to it.
// - Time() is -1 for an address that is not numeric (done at once), without permission for ICMP (done
//   at once, one warning per process), or with no answer within `net.ping.timeoutSeconds` (5).
// - Permission: an unprivileged datagram ICMP socket (net.ipv4.ping_group_range) where the system
//   allows it, else a raw socket (which needs CAP_NET_RAW).
// Main thread only.
class Ping {
public:
    explicit Ping(std::string address);
    Ping(const Ping&) = delete;
    Ping& operator=(const Ping&) = delete;

    // True once the reply arrived or the ping failed.
    bool IsDone();
    // The round trip in whole milliseconds, -1 while not done or without one.
    int Time() const { return time; }
    const std::string& Address() const { return address; }

private:
    bool ReadReply();
    void Finish(int milliseconds);

    std::string address;
    FileDescriptor socket;
    bool ipv6 = false;
    bool raw = false;
    bool done = false;
    int time = -1;
    std::uint16_t identifier = 0;
    std::uint16_t sequence = 0;
    std::int64_t sentMicroseconds = 0;  // wall clock, as the kernel stamps replies
    std::chrono::steady_clock::time_point deadline;
};
