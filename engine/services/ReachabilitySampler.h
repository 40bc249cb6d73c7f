#pragma once
#include <functional>
#include <mutex>

#include "engine/services/NetworkReachability.h"

// Reads a reachability at most once per interval and hands out the last reading in between, so a
// caller asking every frame costs a comparison, not a read of the machine's tables. Thread-safe.
class ReachabilitySampler {
public:
    using Reader = std::function<NetworkReachability()>;

    ReachabilitySampler(Reader read, double intervalSeconds);

    // The reading taken at most intervalSeconds before nowSeconds (a steady clock), read anew when
    // older, when there is none yet, or when the clock went back.
    NetworkReachability Get(double nowSeconds);

private:
    Reader read;
    double intervalSeconds;
    std::mutex mutex;
    bool sampled = false;
    double sampledAt = 0.0;
    NetworkReachability last = NetworkReachability::NotReachable;
};
