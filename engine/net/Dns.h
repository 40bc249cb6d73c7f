#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/IpEndpoint.h"
#include "engine/net/NetResult.h"

// Host-name resolution through the system resolver (getaddrinfo), IPv4 and IPv6.
// Blocking: call it from a worker thread (the TCP client does), never from the frame loop.
class Dns {
public:
    static constexpr std::size_t MaxHostLength = 253;

    // The stream-socket addresses of host (a name, a dotted IPv4 or an IPv6 text, with or without
    // brackets) at port, in the resolver's order of preference. Empty on failure, with result saying why
    // (InvalidArgument for an unusable host or port, ResolveFailed when the name has no address).
    static std::vector<IpEndpoint> Resolve(std::string_view host, int port, NetResult* result = nullptr);

    // The address texts of host ("93.184.215.14", "2606:2800::"), without duplicates.
    static std::vector<std::string> GetHostAddresses(std::string_view host, NetResult* result = nullptr);

    // True for a host text that may be handed to the resolver: 1..253 characters, no white space or
    // control characters.
    static bool IsUsableHost(std::string_view host);
};
