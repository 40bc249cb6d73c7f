/*
 * Turns a stored socket address into readable text and a host-order port, choosing the IPv4 or
 * IPv6 layout by its family.
 */
#include "engine/net/IpEndpoint.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

std::string IpEndpoint::AddressText() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (Family() == AF_INET) {
        sockaddr_in v4{};
        // Copying into a typed local avoids reading the generic storage through a pointer to
        // another type.
        std::memcpy(&v4, &storage, sizeof v4);
        if (::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return text;
    } else if (Family() == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &storage, sizeof v6);
        if (::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return text;
    }
    return {};
}

int IpEndpoint::Port() const {
    if (Family() == AF_INET) {
        sockaddr_in v4{};
        std::memcpy(&v4, &storage, sizeof v4);
        return ntohs(v4.sin_port);
    }
    if (Family() == AF_INET6) {
        sockaddr_in6 v6{};
        std::memcpy(&v6, &storage, sizeof v6);
        return ntohs(v6.sin6_port);
    }
    // Zero stands for a family that is neither IPv4 nor IPv6.
    return 0;
}
