#pragma once
#include <sys/socket.h>

#include <string>

// One socket address (IPv4 or IPv6) with its port, as name resolution gives it.
struct IpEndpoint {
    sockaddr_storage storage{};
    socklen_t length = 0;

    int Family() const { return storage.ss_family; }
    const sockaddr* Address() const { return reinterpret_cast<const sockaddr*>(&storage); }
    // "127.0.0.1", "::1"; empty for an unknown family.
    std::string AddressText() const;
    int Port() const;
};
