/*
 * Takes the limits afresh from the settings on each call; a configured value replaces its default
 * only when it lies in range.
 */
#include "multiplayer/transport/DataStoreLimits.h"

#include "engine/store/Settings.h"

namespace Orvex::MP {

DataStoreLimits DataStoreLimits::Read() {
    DataStoreLimits limits;
    const long long seconds =
        Settings::GetInt("multiplayer.dataStore.transferSeconds", limits.transferSeconds);
    if (seconds >= 1 && seconds <= 3600) limits.transferSeconds = static_cast<int>(seconds);
    const long long bytes =
        Settings::GetInt("multiplayer.dataStore.maxBodyBytes", static_cast<long long>(limits.maxBodyBytes));
    // The bounds are inclusive: 1024 is taken, while 1023 leaves the 16 MiB default.
    if (bytes >= 1024 && bytes <= (1ll << 30)) limits.maxBodyBytes = static_cast<std::size_t>(bytes);
    return limits;
}

}  // namespace Orvex::MP
