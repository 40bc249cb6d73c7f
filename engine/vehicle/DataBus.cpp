/*
 * Stores the bus values as integers by channel and id, and converts floats to the bus scale. Reads
 * and writes share one check that logs bad indices; a bad read returns 0, which looks the same as
 * a stored 0.
 */
#include "engine/vehicle/DataBus.h"

#include <climits>
#include <cmath>

#include "engine/core/Log.h"

namespace VehiclePhysics {

bool DataBus::Valid(int channel, int id) {
    if (channel >= 0 && channel < Bus::ChannelCount && id >= 0 && id < Bus::ValueCount) return true;
    Log::Error("Vehicle", "DataBus: channel {0}, value {1} is not on the bus", channel, id);
    return false;
}

int DataBus::Get(int channel, int id) const {
    if (!Valid(channel, id)) return 0;
    return values[std::size_t(channel)][std::size_t(id)];
}

bool DataBus::Set(int channel, int id, int value) {
    if (!Valid(channel, id)) return false;
    values[std::size_t(channel)][std::size_t(id)] = value;
    return true;
}

int DataBus::ToBus(float value) {
    // NaN would pass both limit checks below, and converting it to int is undefined.
    if (std::isnan(value)) return 0;
    // Scaled in float as the game computes its values: 0.01 gives 100, 0.99999 gives 9999.
    const float scaled = std::trunc(value * float(Bus::InputScale));
    // The limit is written as 2^31 because INT_MAX itself has no exact float.
    if (scaled >= 2147483648.0f) return INT_MAX;  // 2^31 and above do not fit
    if (scaled <= -2147483648.0f) return INT_MIN;
    return int(scaled);
}

}  // namespace VehiclePhysics
