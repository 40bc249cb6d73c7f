#pragma once
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/DateTime.h"

// A Daytime (RFC 867) responder on a loopback port for the tool: every connection gets the line
// for the UTC time last set, and is closed. It lets the game's own time query move TimeManager to
// any date without touching the device clock.
class DaytimeStandIn {
public:
    DaytimeStandIn();
    ~DaytimeStandIn();
    DaytimeStandIn(const DaytimeStandIn&) = delete;
    DaytimeStandIn& operator=(const DaytimeStandIn&) = delete;

    // 0 when no port could be opened.
    int Port() const { return port; }
    void Answer(DateTime utc);

private:
    void Serve();

    std::mutex mutex;
    std::string reply;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread thread;
};
