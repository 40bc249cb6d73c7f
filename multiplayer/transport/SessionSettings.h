#pragma once
#include <cstddef>

namespace Orvex::MP {

// Limits of a session connection, from the settings "multiplayer.session.*" (defaults in brackets).
// Tests and hand runs shorten the time limits; the game ships the defaults.
struct SessionSettings {
    float receiveTimeoutSeconds = 30.0f;     // receiveTimeoutSeconds: silence on a transport that fails it
    float sendTimeoutSeconds = 30.0f;        // sendTimeoutSeconds: unsent bytes that make no progress
    float connectTimeoutSeconds = 30.0f;     // connectTimeoutSeconds: "ERR-TIMEOUT" after a connect
    std::size_t maxUnsentBytes = 8u << 20;   // maxUnsentBytes: more waiting to be written fails TCP
    std::size_t maxQueuedRuns = 1024;        // maxQueuedRuns: runs waiting for the dispatcher
    std::size_t maxMainThreadSteps = 65536;  // maxMainThreadSteps: posted steps a receive thread waits on

    // The values of the settings, each falling back to its default.
    static SessionSettings FromSettings();
};

}  // namespace Orvex::MP
