/*
 * Provides a location service whose one fix comes from the settings. RequestPermission copies the
 * permission setting into the shared State and Start looks only at that copy, so it has to be
 * called before Start. Start checks position and permission, fills in the fix and sets the status
 * in the same call, so Initializing is never set here. The other methods read or reset that State,
 * which an engine reset also replaces.
 */
#include "engine/services/LocationService.h"

#include <cmath>
#include <optional>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/store/Settings.h"

namespace {

constexpr const char* Tag = "Location";

struct State {
    bool permission = false;
    LocationServiceStatus status = LocationServiceStatus::Stopped;
    // Outlives Stop and a failed Start; only a reset clears it.
    LocationInfo last;
};

// Stopped and without permission again after an engine reset.
State& Current() {
    static State state;
    [[maybe_unused]] static const auto hook =
        Engine::AddHook(EngineHook::Reset, [](float) { state = State{}; });
    return state;
}

struct Position {
    double latitude = 0.0;
    double longitude = 0.0;
};

std::optional<Position> ConfiguredPosition() {
    // Either key missing means location is off, without a log line.
    if (!Settings::Has("services.location.latitude") || !Settings::Has("services.location.longitude")) {
        return std::nullopt;
    }
    const double latitude = Settings::GetDouble("services.location.latitude", NAN);
    const double longitude = Settings::GetDouble("services.location.longitude", NAN);
    // Written as a negated range so that the NAN fallback is refused: NaN fails each comparison,
    // while a test for "below -90 or above 90" would let it pass.
    if (!(latitude >= -90.0 && latitude <= 90.0) || !(longitude >= -180.0 && longitude <= 180.0)) {
        Log::Error(Tag, "the configured position is outside -90..90 / -180..180 degrees; location stays off");
        return std::nullopt;
    }
    return Position{latitude, longitude};
}

}  // namespace

bool LocationService::IsEnabledByUser() {
    return ConfiguredPosition().has_value();
}

bool LocationService::HasPermission() {
    return Current().permission;
}

bool LocationService::RequestPermission() {
    // Asking again can also withdraw the permission, but a running service keeps its status until
    // the next Start.
    Current().permission = Settings::GetString("services.location.permission") == "granted";
    return Current().permission;
}

void LocationService::Start(float desiredAccuracyInMeters, float updateDistanceInMeters) {
    (void)updateDistanceInMeters;  // one fixed position never moves
    auto& state = Current();
    const auto position = ConfiguredPosition();
    if (!position || !state.permission) {
        Log::Warning(Tag,
                     position ? "started without the location permission" : "started while location is off");
        // The previous fix stays in place, so check Status before relying on LastData.
        state.status = LocationServiceStatus::Failed;
        return;
    }
    state.last.latitude = static_cast<float>(position->latitude);
    state.last.longitude = static_cast<float>(position->longitude);
    state.last.altitude = 0.0f;
    // The requested accuracy is reported back as the fix's own, without its sign: -5 gives 5, and
    // NaN or infinity gives 0.
    state.last.horizontalAccuracy =
        std::isfinite(desiredAccuracyInMeters) ? std::fabs(desiredAccuracyInMeters) : 0.0f;
    // The time of this Start; it does not advance while the service runs.
    state.last.timestamp = DateTime::UtcNow().ToUnixSeconds();
    state.status = LocationServiceStatus::Running;
}

// Also clears Failed. The permission is kept, so Start can follow without a new request.
void LocationService::Stop() {
    Current().status = LocationServiceStatus::Stopped;
}

LocationServiceStatus LocationService::Status() {
    return Current().status;
}

LocationInfo LocationService::LastData() {
    return Current().last;
}

void LocationService::Reset() {
    Current() = State{};
}
