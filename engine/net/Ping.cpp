/*
 * Sends one ICMP echo and measures its round trip without blocking. The constructor opens the
 * socket, builds the packet and sends it; IsDone then drains waiting packets through ReadReply
 * until one matches or the deadline passes. Every ending goes through Finish, which records the
 * time and releases the socket. The round trip is measured on the wall clock, the deadline on the
 * steady clock.
 */
#include "engine/net/Ping.h"

#include <arpa/inet.h>
#include <netinet/icmp6.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/Log.h"
#include "engine/net/UdpSocket.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Ping";
constexpr std::size_t PayloadBytes = 16;
// Shared by all pings of the process, so the exchange lets only the first failure log its warning.
std::atomic<bool> permissionWarned{false};

std::int64_t WallMicroseconds() {
    timeval now{};
    ::gettimeofday(&now, nullptr);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
}

// The Internet checksum: big-endian 16-bit words are summed, carries are folded back in, and the
// result is inverted. Folding may need two rounds: 0x1ffff gives 0x10000, which gives 1. An odd
// last byte counts as the high half of a word.
std::uint16_t Checksum(const unsigned char* data, std::size_t length) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
    if (length % 2) sum += static_cast<std::uint32_t>(data[length - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return static_cast<std::uint16_t>(~sum);
}

// A datagram socket needs no privilege where the system's ping group range allows it; a raw one
// needs CAP_NET_RAW.
int OpenIcmpSocket(int family, bool& raw) {
    const int protocol =
        family == AF_INET6 ? static_cast<int>(IPPROTO_ICMPV6) : static_cast<int>(IPPROTO_ICMP);
    int fd = ::socket(family, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    raw = false;
    if (fd < 0) {
        fd = ::socket(family, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
        // The caller needs to know which kind was opened: it decides whether a reply carries an IP
        // header and whether its identifier must be checked.
        raw = fd >= 0;
    }
    if (fd >= 0) {
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMP, &on, sizeof on);
    }
    return fd;
}

}  // namespace

Ping::Ping(std::string addressText) : address(std::move(addressText)) {
    IpEndpoint endpoint;
    if (!UdpSocket::ParseEndpoint(address, 1, endpoint)) {
        Finish(-1);
        return;
    }
    ipv6 = endpoint.Family() == AF_INET6;
    socket.Reset(OpenIcmpSocket(endpoint.Family(), raw));
    if (!socket) {
        if (!permissionWarned.exchange(true))
            Log::Warning(Tag, std::string("no permission for ICMP echo (") + std::strerror(errno) +
                                  "): pings report -1; allow the group in net.ipv4.ping_group_range");
        Finish(-1);
        return;
    }
    std::random_device seed;
    identifier = static_cast<std::uint16_t>(seed());
    // A random sequence helps tell this ping's reply from others, as ReadReply compares it on both
    // kinds of socket.
    sequence = static_cast<std::uint16_t>(seed());

    unsigned char packet[8 + PayloadBytes] = {};
    packet[0] = ipv6 ? ICMP6_ECHO_REQUEST : ICMP_ECHO;
    // Identifier and sequence go out high byte first, the order in which ReadReply puts them
    // together again.
    packet[4] = static_cast<unsigned char>(identifier >> 8);
    packet[5] = static_cast<unsigned char>(identifier);
    packet[6] = static_cast<unsigned char>(sequence >> 8);
    packet[7] = static_cast<unsigned char>(sequence);
    for (std::size_t i = 0; i < PayloadBytes; ++i) packet[8 + i] = static_cast<unsigned char>('a' + i);
    // The kernel fills in ICMPv6 checksums, and datagram sockets' identifiers; a raw IPv4 echo needs its own.
    if (!ipv6) {
        // Bytes 2 and 3 must still be zero here, because the sum covers the checksum field itself.
        const std::uint16_t sum = Checksum(packet, sizeof packet);
        packet[2] = static_cast<unsigned char>(sum >> 8);
        packet[3] = static_cast<unsigned char>(sum);
    }
    double seconds = Settings::GetDouble("net.ping.timeoutSeconds", 5.0);
    // Zero, negative, infinite and NaN settings fall back to 5 seconds; the cap of one hour below
    // keeps the duration conversion in range.
    if (!std::isfinite(seconds) || seconds <= 0.0) seconds = 5.0;
    deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::fmin(seconds, 3600.0)));
    // Taken just before sending, so the reply's stamp normally lies after it.
    sentMicroseconds = WallMicroseconds();
    if (::sendto(socket.Get(), packet, sizeof packet, 0, endpoint.Address(), endpoint.length) < 0) {
        Log::Warning(Tag, "echo to " + address + " not sent: " + std::strerror(errno));
        Finish(-1);
    }
}

bool Ping::IsDone() {
    if (done) return true;
    // Packets are read before the deadline is checked, so a reply already waiting counts even when
    // the poll comes late.
    while (!done && ReadReply()) {
    }
    if (!done && std::chrono::steady_clock::now() >= deadline) Finish(-1);
    return done;
}

// Reads one waiting packet; false when none is waiting.
bool Ping::ReadReply() {
    unsigned char packet[1500];
    // The control headers are read in place, so the buffer needs their alignment.
    alignas(cmsghdr) unsigned char control[256];
    iovec part{packet, sizeof packet};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t got = ::recvmsg(socket.Get(), &message, MSG_DONTWAIT);
    // An interrupted call returns true so that IsDone tries again; other errors, including no
    // packet waiting, end this round and leave the ping open.
    if (got < 0) return errno == EINTR;
    std::size_t offset = 0;
    // The low four bits give the header length in 32-bit words: 5 means 20 bytes to skip.
    if (raw && !ipv6) offset = static_cast<std::size_t>(packet[0] & 0x0f) * 4;  // raw IPv4 has the IP header
    // Too short for the 8-byte ICMP header: the packet is dropped and the next one is tried.
    if (static_cast<std::size_t>(got) < offset + 8) return true;
    const unsigned char* icmp = packet + offset;
    const bool reply = icmp[0] == (ipv6 ? ICMP6_ECHO_REPLY : ICMP_ECHOREPLY);
    const auto id = static_cast<std::uint16_t>(icmp[4] << 8 | icmp[5]);
    const auto seq = static_cast<std::uint16_t>(icmp[6] << 8 | icmp[7]);
    // A datagram socket sees only its own replies (the kernel chose the identifier); a raw one sees all.
    if (!reply || seq != sequence || (raw && id != identifier)) return true;
    // The current time is only a fallback, used when the kernel attached no time stamp.
    std::int64_t received = WallMicroseconds();
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMP) {
            timeval stamp{};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            received = static_cast<std::int64_t>(stamp.tv_sec) * 1000000 + stamp.tv_usec;
        }
    }
    const std::int64_t micros = received - sentMicroseconds;
    // A wall clock set back in between could make the difference negative, so it is held at 0,
    // since -1 means no round trip. Fractions are cut: 1999 microseconds give 1.
    Finish(micros < 0 ? 0 : static_cast<int>(micros / 1000));
    return false;
}

// Also called from the constructor; once done is set, IsDone returns early and no longer reads
// from the released socket.
void Ping::Finish(int milliseconds) {
    done = true;
    time = milliseconds;
    socket.Reset();
}
