/*
 * Reads the session limits from the settings store and replaces unusable values with the defaults.
 */
#include "multiplayer/transport/SessionSettings.h"

#include "engine/store/Settings.h"

namespace Orvex::MP {

SessionSettings SessionSettings::FromSettings() {
    SessionSettings s;
    const auto seconds = [](const char* key, float fallback) {
        const double value = Settings::GetDouble(key, fallback);
        // Zero and negative values fall back, and so does NaN, because its comparison is false.
        return value > 0.0 ? static_cast<float>(value) : fallback;
    };
    const auto count = [](const char* key, std::size_t fallback) {
        const long long value = Settings::GetInt(key, static_cast<long long>(fallback));
        // The test comes before the cast, since -1 as a std::size_t would be an enormous limit.
        return value > 0 ? static_cast<std::size_t>(value) : fallback;
    };
    // The member's initial value serves as the fallback, so the defaults are written in the header
    // alone.
    s.receiveTimeoutSeconds = seconds("multiplayer.session.receiveTimeoutSeconds", s.receiveTimeoutSeconds);
    s.sendTimeoutSeconds = seconds("multiplayer.session.sendTimeoutSeconds", s.sendTimeoutSeconds);
    s.connectTimeoutSeconds = seconds("multiplayer.session.connectTimeoutSeconds", s.connectTimeoutSeconds);
    s.maxUnsentBytes = count("multiplayer.session.maxUnsentBytes", s.maxUnsentBytes);
    s.maxQueuedRuns = count("multiplayer.session.maxQueuedRuns", s.maxQueuedRuns);
    s.maxMainThreadSteps = count("multiplayer.session.maxMainThreadSteps", s.maxMainThreadSteps);
    return s;
}

}  // namespace Orvex::MP
