#pragma once
#include <array>

#include "engine/vehicle/BusIds.h"

namespace VehiclePhysics {

// Integer channels of named values shared by the vehicle and the code around it (ids in BusIds.h).
// - Fractional inputs travel as integers: value x 10000, truncated toward zero (0.99999 -> 9999).
// - A channel or id outside the table is refused with one logged error: Get reads 0, Set changes
//   nothing.
class DataBus {
public:
    int Get(int channel, int id) const;
    bool Set(int channel, int id, int value);

    // value x 10000 truncated toward zero; NaN reads 0 and the result is clamped to the int range.
    static int ToBus(float value);
    // The bus integer as a fraction (x / 10000).
    static float FromBus(int value) { return float(value) / float(Bus::InputScale); }

private:
    static bool Valid(int channel, int id);

    std::array<std::array<int, Bus::ValueCount>, Bus::ChannelCount> values{};
};

}  // namespace VehiclePhysics
