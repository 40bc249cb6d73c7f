#pragma once
#include <string_view>

#include "engine/services/NetworkReachability.h"

// The machine's network reachability, from its default routes.
//
// Reachable means an interface that is up carries a default route (IPv4 or IPv6). An interface named
// like a mobile modem (wwan*, wwp*, ppp*, rmnet*) counts as carrier data, any other as a local network.
// The setting "services.reachability" ("none", "carrier" or "local") overrides the machine, for tests
// and headless runs. The machine's tables are read at most once a second (the connectivity watch's
// own period); calls in between give the last reading, so asking every frame is cheap. Thread-safe.
class Reachability {
public:
    static constexpr double CheckIntervalSeconds = 1.0;

    static NetworkReachability Current();

    // The reachability that route tables show: the texts of /proc/net/route and /proc/net/ipv6_route,
    // and a test of whether an interface is up.
    static NetworkReachability FromRouteTables(std::string_view ipv4Routes, std::string_view ipv6Routes,
                                               bool (*interfaceUp)(std::string_view name));
};
