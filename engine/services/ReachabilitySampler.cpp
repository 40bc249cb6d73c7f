/*
 * Caches what a reader callback returns; the mutex stays held during the read, so callers arriving
 * meanwhile wait for it instead of starting their own.
 */
#include "engine/services/ReachabilitySampler.h"

#include <utility>

ReachabilitySampler::ReachabilitySampler(Reader read, double intervalSeconds)
    : read(std::move(read)), intervalSeconds(intervalSeconds) {}

NetworkReachability ReachabilitySampler::Get(double nowSeconds) {
    std::lock_guard lock(mutex);
    if (!sampled || nowSeconds - sampledAt >= intervalSeconds || nowSeconds < sampledAt) {
        last = read();
        sampled = true;
        sampledAt = nowSeconds;
    }
    return last;
}
