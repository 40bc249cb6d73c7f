/*
 * Decides which axes of a vector or quaternion need sending. GateMoved truncates the current and
 * last sent values and sets a bit for each enabled axis that differs, and GateFirstContained turns
 * those bits into a command index.
 */
#include "multiplayer/sync/PrecisionGate.h"

#include "multiplayer/transport/MultiPlayerTables.h"

#include <cmath>

namespace Orvex::MP {

namespace {

// The axes that differ after truncation and are switched on, as bits.
template <std::size_t N>
unsigned GateMoved(const std::array<float, N>& now, const std::array<float, N>& sent,
                   const std::array<bool, N>& counts, std::int32_t decimals) {
    unsigned moved = 0;
    for (std::size_t axis = 0; axis < N; ++axis) {
        if (!counts[axis]) continue;
        // A NaN never equals itself, so a NaN axis counts as moved.
        if (PrecisionGate::Truncate(now[axis], decimals) != PrecisionGate::Truncate(sent[axis], decimals))
            moved |= 1u << axis;
    }
    return moved;
}

template <std::size_t M>
int GateFirstContained(unsigned moved, const std::array<unsigned, M>& table) {
    for (std::size_t entry = 0; entry < M; ++entry) {
        // An entry fits when all its axes moved. The tables run from many axes to one, so the
        // largest fit wins: moved 0b101 fails 0b111 and 0b011 and gives index 2.
        if ((moved & table[entry]) == table[entry]) return static_cast<int>(entry);
    }
    return -1;
}

}  // namespace

float PrecisionGate::Truncate(float value, std::int32_t decimals) {
    // decimals is used directly as an index, so the caller must keep it within 0 to 7.
    const float factor = static_cast<float>(
        MultiPlayerTables::_FloatPrecisionLimit_decimalLength[static_cast<std::size_t>(decimals)]);
    const float whole = std::trunc(value);
    if (!std::isfinite(whole)) return value;  // an infinity has no fraction; a NaN stays NaN
    // Only the fraction is scaled: with a factor of 100, 3.14159 becomes 3 + 14 / 100, and -1.239
    // becomes -1.23.
    return whole + std::trunc((value - whole) * factor) / factor;
}

int PrecisionGate::ChooseVector3(const std::array<float, 3>& now, const std::array<float, 3>& sent,
                                 const XYZBooleans& counts, std::int32_t decimals) {
    const unsigned moved = GateMoved<3>(now, sent, {counts.X, counts.Y, counts.Z}, decimals);
    return moved == 0 ? -1 : GateFirstContained(moved, Vector3Axes);
}

int PrecisionGate::ChooseQuaternion(const std::array<float, 4>& now, const std::array<float, 4>& sent,
                                    const XYZWBooleans& counts, std::int32_t decimals) {
    const unsigned moved = GateMoved<4>(now, sent, {counts.X, counts.Y, counts.Z, counts.W}, decimals);
    return moved == 0 ? -1 : GateFirstContained(moved, QuaternionAxes);
}

}  // namespace Orvex::MP
