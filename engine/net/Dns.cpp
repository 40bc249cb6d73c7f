/*
 * Resolves host names to IP endpoints with getaddrinfo. Resolve checks the host and port first,
 * then asks the resolver and copies the usable addresses out of its list; GetHostAddresses builds
 * on it and reduces the endpoints to distinct texts. The outcome goes to the caller's NetResult,
 * which may be null.
 */
#include "engine/net/Dns.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

void SetResult(NetResult* result, NetResult value) {
    if (result) *result = std::move(value);
}

// "[::1]" becomes "::1", the form getaddrinfo takes. "[]" becomes empty, which IsUsableHost then
// refuses.
std::string_view StripBrackets(std::string_view host) {
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

}  // namespace

bool Dns::IsUsableHost(std::string_view host) {
    if (host.empty() || host.size() > MaxHostLength) return false;
    return std::none_of(host.begin(), host.end(), [](char c) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and would count as
        // control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

std::vector<IpEndpoint> Dns::Resolve(std::string_view host, int port, NetResult* result) {
    const std::string name(StripBrackets(host));
    if (!IsUsableHost(name)) {
        SetResult(result, NetResult::Failure(NetStatus::InvalidArgument, "unusable host name"));
        return {};
    }
    if (port < 1 || port > 65535) {
        SetResult(result, NetResult::Failure(NetStatus::InvalidArgument, "port outside 1..65535"));
        return {};
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Asking for one socket type avoids getting the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG | AI_NUMERICSERV;
    addrinfo* raw = nullptr;
    const std::string service = std::to_string(port);
    int code = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &raw);
    if (code == EAI_NONAME || code == EAI_ADDRFAMILY) {
        // AI_ADDRCONFIG hides loopback-only families on machines without another interface.
        hints.ai_flags = AI_NUMERICSERV;
        code = ::getaddrinfo(name.c_str(), service.c_str(), &hints, &raw);
    }
    // Owns the resolver's list, so the early returns below release it too.
    std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
    if (code != 0) {
        SetResult(result, NetResult::Failure(NetStatus::ResolveFailed,
                                             "cannot resolve \"" + name + "\": " + ::gai_strerror(code)));
        return {};
    }
    std::vector<IpEndpoint> endpoints;
    for (const addrinfo* item = list.get(); item; item = item->ai_next) {
        if (item->ai_family != AF_INET && item->ai_family != AF_INET6) continue;
        // Guards the copy below against an address longer than the endpoint's storage.
        if (item->ai_addrlen > sizeof(sockaddr_storage)) continue;
        IpEndpoint endpoint;
        std::memcpy(&endpoint.storage, item->ai_addr, item->ai_addrlen);
        endpoint.length = item->ai_addrlen;
        endpoints.push_back(endpoint);
    }
    if (endpoints.empty()) {
        SetResult(result, NetResult::Failure(NetStatus::ResolveFailed, "\"" + name + "\" has no IP address"));
        return {};
    }
    SetResult(result, NetResult::Success());
    return endpoints;
}

std::vector<std::string> Dns::GetHostAddresses(std::string_view host, NetResult* result) {
    std::vector<std::string> texts;
    // The port does not show in the result; 1 is just the lowest value Resolve accepts.
    for (const auto& endpoint : Resolve(host, 1, result)) {
        auto text = endpoint.AddressText();
        // A linear search keeps the resolver's order, which sorting would lose.
        if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end()) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}
