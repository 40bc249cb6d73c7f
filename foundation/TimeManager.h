#pragma once
#include <functional>

#include "engine/core/DateTime.h"

namespace Orvex {

// The clock of everything paced by real time across launches (energy refills, daily rewards, the
// spin wheel): an anchor (the UTC time at which the program started) plus the real time elapsed
// since, so changing the device clock while the game runs moves nothing. Each query of the
// Daytime server (RFC 867; host and port are the "timeSource" settings) corrects the anchor.
// Main thread only.
class TimeManager {
public:
    // The anchor plus the real time since start-up.
    static DateTime UtcNow();
    // Starts a query and returns at once; nothing waits for it and nothing is reported.
    static void InitializeTime();
    // Starts a query; `done` runs on the main thread when it ends, with true when it moved the
    // anchor. It never fails loudly: no connection, a read error or time-out, a reply shorter than
    // 24 characters or one that does not parse leaves the anchor as it was.
    static void GetUtcTimeAsync(std::function<void(bool corrected)> done = {});

    // The anchor a reply gives, or false: the 17 characters from index 7 read as "yy-MM-dd HH:mm:ss".
    static bool ParseDaytimeReply(std::string_view reply, DateTime& utc);
};

}  // namespace Orvex
