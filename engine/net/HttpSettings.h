#pragma once
#include <cstddef>
#include <string>
#include <vector>

// The HTTP client's limits, read from the settings when a request is sent. Values out of range read
// as the defaults, so no setting can turn a limit off.
struct HttpSettings {
    float connectTimeoutSeconds = 15.0f;       // net.http.connectTimeoutSeconds
    float stallSeconds = 60.0f;                // net.http.stallSeconds: below 1 byte/s that long fails
    std::size_t maxResponseBytes = 64u << 20;  // net.http.maxResponseBytes
    int maxRedirects = 5;                      // net.http.maxRedirects
    int maxTransfers = 16;                     // net.http.maxTransfers running at once
    std::string caFile;                        // net.tls.caFile; empty: the system's trust store
    std::vector<std::string> resolve;          // net.http.resolve: "host:port:address,..."

    static HttpSettings Read();
};
