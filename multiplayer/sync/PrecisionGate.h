#pragma once
#include "multiplayer/sync/XYZBooleans.h"
#include "multiplayer/sync/XYZWBooleans.h"

#include <array>
#include <cstdint>

namespace Orvex::MP {

// The decimal-truncation gate of the synchronisation step: which axes of a value moved by at least
// one unit of the last kept decimal since it was last sent.
//
// - Truncation is toward zero, all in single precision and through std::trunc, so a value beyond
//   the 32-bit range, an infinity or a NaN is well defined (a NaN axis always differs).
// - The choice takes the first rule that holds, from all axes down to single axes, over the axes
//   that both differ and are switched on; the index names the entry of the command table.
struct PrecisionGate {
    static constexpr std::int32_t MaxDecimals = 7;

    // `value` cut toward zero to `decimals` (0 to 7) decimals.
    static float Truncate(float value, std::int32_t decimals);

    // Index into the 7-entry table (XYZ, XY, XZ, YZ, X, Y, Z), or -1 when nothing is to be sent.
    static int ChooseVector3(const std::array<float, 3>& now, const std::array<float, 3>& sent,
                             const XYZBooleans& counts, std::int32_t decimals);
    // Index into the 15-entry table (XYZW, XYZ, XYW, XZW, YZW, XY, XZ, XW, YZ, YW, ZW, X, Y, Z, W),
    // or -1.
    static int ChooseQuaternion(const std::array<float, 4>& now, const std::array<float, 4>& sent,
                                const XYZWBooleans& counts, std::int32_t decimals);

    // The axes (bit 0 = x) of each entry of the two tables.
    static constexpr std::array<unsigned, 7> Vector3Axes = {0b111, 0b011, 0b101, 0b110, 0b001, 0b010, 0b100};
    static constexpr std::array<unsigned, 15> QuaternionAxes = {0b1111, 0b0111, 0b1011, 0b1101, 0b1110,
                                                                0b0011, 0b0101, 0b1001, 0b0110, 0b1010,
                                                                0b1100, 0b0001, 0b0010, 0b0100, 0b1000};
};

}  // namespace Orvex::MP
