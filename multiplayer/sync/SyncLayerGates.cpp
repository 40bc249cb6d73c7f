/*
 * Decides whether a vector or quaternion differs enough from its last sent value to be queued, and
 * with which command. The decimals are first brought into range, then PrecisionGate picks an entry
 * that indexes both the command list and the axis table, so the two must share one order. Full
 * sends are timed per object and command, and CheckSendFullData later reads those times to tell
 * whether another is due.
 */
#include "engine/core/Log.h"
#include "multiplayer/sync/PrecisionGate.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>

namespace Orvex::MP {

namespace {

constexpr const char* GatesTag = "MultiPlayer";

// Bit 0 of `axes` stands for the first value, bit 1 for the second. With values (1, 2, 3), axes 5
// gives the list {1, 3}, while axes 2 gives the plain number 2 and not a list of one.
template <std::size_t N>
NetValue GateAxisValue(unsigned axes, const std::array<float, N>& values) {
    std::vector<float> picked;
    for (std::size_t axis = 0; axis < N; ++axis) {
        if (axes & (1u << axis)) picked.push_back(values[axis]);
    }
    if (picked.size() == 1) return picked[0];
    return picked;
}

}  // namespace

std::int32_t SyncLayer::PrecisionOf(std::int32_t decimals, std::int32_t instanceId) {
    if (decimals < 0) {
        const MultiPlayer* mp = owner.Get();
        decimals = mp != nullptr ? mp->floatPrecisionLimit : 3;
    }
    // Checked after the default is filled in, because the configured limit may be out of range
    // too. A count of 9 becomes 7; a negative limit becomes 0.
    if (decimals >= 0 && decimals <= PrecisionGate::MaxDecimals) return decimals;
    const std::int32_t nearest = std::clamp(decimals, 0, PrecisionGate::MaxDecimals);
    // insert reports true only for a new id, so an object logs once even if its count later
    // changes to another bad one.
    if (loggedPrecision.insert(instanceId).second) {
        Log::Error(GatesTag, "object {0}: {1} decimals are outside 0 to 7; {2} are used", instanceId,
                   decimals, nearest);
    }
    return nearest;
}

float SyncLayer::FloatPrecisionLimit(float value, std::int32_t decimals) {
    // Any thread: the out-of-range report goes under id 0 without the object bookkeeping.
    std::int32_t n = decimals;
    if (n < 0) {
        const MultiPlayer* mp = owner.Get();
        n = mp != nullptr ? mp->floatPrecisionLimit : 3;
    }
    if (n < 0 || n > PrecisionGate::MaxDecimals) {
        const std::int32_t nearest = std::clamp(n, 0, PrecisionGate::MaxDecimals);
        // loggedPrecision is left alone because other threads may call this, so each out-of-range
        // call logs again.
        Log::Error(GatesTag, "{0} decimals are outside 0 to 7; {1} are used", n, nearest);
        n = nearest;
    }
    return PrecisionGate::Truncate(value, n);
}

bool SyncLayer::NotEqualVector3DecimalPrecision_NetworkPackageAdd(
    const CommandAdd& commandAdd, std::int32_t objectId, const std::array<std::string_view, 7>& commands,
    float ax, float ay, float az, float bx, float by, float bz, const XYZBooleans& compareSettings,
    std::int32_t floatPrecision) {
    const std::array<float, 3> now = {ax, ay, az};
    // Truncation serves the comparison only: the commands below carry the values of `now` uncut.
    // The remembered values come in by copy, so updating them is left to the caller.
    const int entry = PrecisionGate::ChooseVector3(now, {bx, by, bz}, compareSettings,
                                                   PrecisionOf(floatPrecision, objectId));
    if (entry < 0) return false;
    if (entry == 0) {
        commandAdd(commands[0], objectId, Vector3(ax, ay, az));
        // SetSendFullData would create a missing table, and having one marks an object as sending
        // full data periodically, hence the check first.
        if (instanceList_SendFullData.contains(objectId)) SetSendFullData(objectId, commands[0]);
        return true;
    }
    commandAdd(commands[static_cast<std::size_t>(entry)], objectId,
               GateAxisValue(PrecisionGate::Vector3Axes[static_cast<std::size_t>(entry)], now));
    return true;
}

bool SyncLayer::NotEqualQuaternionDecimalPrecision_NetworkPackageAdd(
    const CommandAdd& commandAdd, std::int32_t objectId, const std::array<std::string_view, 15>& commands,
    float ax, float ay, float az, float aw, float bx, float by, float bz, float bw,
    const XYZWBooleans& compareSettings, std::int32_t floatPrecision) {
    const std::array<float, 4> now = {ax, ay, az, aw};
    // Same course as for the vector, with 15 commands for the non-empty combinations of four axes.
    const int entry = PrecisionGate::ChooseQuaternion(now, {bx, by, bz, bw}, compareSettings,
                                                      PrecisionOf(floatPrecision, objectId));
    if (entry < 0) return false;
    if (entry == 0) {
        commandAdd(commands[0], objectId, Quaternion(ax, ay, az, aw));
        if (instanceList_SendFullData.contains(objectId)) SetSendFullData(objectId, commands[0]);
        return true;
    }
    commandAdd(commands[static_cast<std::size_t>(entry)], objectId,
               GateAxisValue(PrecisionGate::QuaternionAxes[static_cast<std::size_t>(entry)], now));
    return true;
}

void SyncLayer::SetSendFullData(std::int32_t instanceId, std::string_view type) {
    auto& times = instanceList_SendFullData[instanceId];
    const std::int64_t now = specialTimers.GetTimeMs();
    // Looks up by string_view, so a key string is built only the first time a command is recorded.
    if (const auto found = times.find(type); found != times.end()) {
        found->second = now;
        return;
    }
    times.emplace(std::string(type), now);
}

bool SyncLayer::CheckSendFullData(std::int32_t instanceId, std::string_view type,
                                  std::int64_t checkMs) const {
    const auto table = instanceList_SendFullData.find(instanceId);
    if (table == instanceList_SendFullData.end()) return true;
    const auto last = table->second.find(type);
    if (last == table->second.end()) return true;
    // Strictly more than the interval: with a last send at 5000 and checkMs 1000, it is not due at
    // 6000 but is at 6001.
    return specialTimers.GetTimeMs() - last->second > checkMs;
}

}  // namespace Orvex::MP
