// The gear selection of Drivetrain: manual gear from the bus, automatic drive and reverse.
#include "engine/vehicle/Drivetrain.h"

#include <algorithm>
#include <cmath>

#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Gearbox.h"

namespace VehiclePhysics {
namespace {
constexpr float RpmPerRadian = 60.0f / (2.0f * 3.14159265f);
constexpr float HuntingMarginRpm = 50.0f;  // a shift must land this far inside the other limit
constexpr float MinTimeInGear = 0.5f;      // seconds in a gear before an automatic downshift

float Magnitude(const std::vector<float>& ratios, int index) {
    return std::fabs(ratios[std::size_t(index - 1)]);
}
}  // namespace

float GearRatio(const Gearbox& gearbox, int gear) {
    const auto& forward = gearbox.forwardGearRatios();
    const auto& reverse = gearbox.reverseGearRatios();
    if (gear > 0 && gear <= int(forward.size())) return Magnitude(forward, gear);
    if (gear < 0 && -gear <= int(reverse.size())) return -Magnitude(reverse, -gear);
    return 0.0f;
}

void Drivetrain::BeginShift(int target, float seconds) {
    pendingGear = target;
    timeInGear = 0.0f;
    if (seconds <= 0.0f) {
        gear = target;
        shiftTimer = 0.0f;
        return;
    }
    shiftTimer = seconds;
}

void Drivetrain::UpdateGears(const Gearbox& gearbox, const DrivetrainInput& input, float shaftOmega,
                             float speed, float dt) {
    const int forwardCount = int(gearbox.forwardGearRatios().size());
    const int reverseCount = int(gearbox.reverseGearRatios().size());
    // Lists replaced at run time: keep to the gears that still exist.
    gear = std::clamp(gear, -reverseCount, forwardCount);
    pendingGear = std::clamp(pendingGear, -reverseCount, forwardCount);
    const bool newGearShift = input.gearShift != lastGearShift;
    lastGearShift = input.gearShift;
    switch (input.automaticGear) {
        case Bus::AutomaticGearValue::Drive:
            gearSelection = GearSelection::Drive;
            break;
        case Bus::AutomaticGearValue::Reverse:
            gearSelection = GearSelection::Reverse;
            break;
        case Bus::AutomaticGearValue::Neutral:
            gearSelection = GearSelection::Neutral;
            break;
        default:
            break;
    }
    if (shiftTimer > 0.0f) {
        shiftTimer -= dt;
        if (shiftTimer > 0.0f) return;
        shiftTimer = 0.0f;
        gear = pendingGear;
    }
    timeInGear += dt;

    int target = gear;
    if (gearbox.type() == GearboxType::Manual) {
        target = std::clamp(input.manualGear, -reverseCount, forwardCount);
    } else if (gearSelection == GearSelection::Neutral) {
        target = 0;
    } else if (gearSelection == GearSelection::Drive) {
        const int initial = std::min(gearbox.autoInitialForwardGear(), forwardCount);
        if (forwardCount == 0)
            target = 0;
        else if (newGearShift && input.gearShift >= 1)
            target = std::min(input.gearShift, forwardCount);
        else if (gear <= 0)
            target = initial;
        else
            target = AutomaticGear(gearbox, gear, shaftOmega * RpmPerRadian, speed);
    } else {
        if (reverseCount == 0)
            target = 0;
        else if (gear >= 0)
            target = -1;
        else
            target = -AutomaticGear(gearbox, gear, -shaftOmega * RpmPerRadian, speed);
    }
    if (target != gear) BeginShift(target, gearbox.shiftTime());
}

// The next gear (as a positive index into the forward or reverse list) for the shaft rpm: up past
// the shift-up rpm, down below the shift-down rpm, but only when the engine would land inside
// the other limit, so the gearbox never shifts back and forth.
int Drivetrain::AutomaticGear(const Gearbox& gearbox, int current, float shaftRpm, float speed) const {
    const bool reverse = current < 0;
    const auto& ratios = reverse ? gearbox.reverseGearRatios() : gearbox.forwardGearRatios();
    const int count = int(ratios.size());
    const int index = std::abs(current);
    const float ratio = Magnitude(ratios, index);
    if (ratio <= 0.0f) return index;
    const float rpm = shaftRpm * ratio;
    const int lowest = reverse ? 1 : std::clamp(gearbox.autoInitialForwardGear(), 1, count);
    const bool leaveFirst = index != 1 || std::fabs(speed) >= gearbox.auto2ndGearMinSpeed();
    if (rpm >= gearbox.autoShiftUpRpm() && leaveFirst) {
        int next = index + 1;
        while (next <= count && Magnitude(ratios, next) == ratio) ++next;  // same ratio: no gain
        if (next <= count &&
            rpm * Magnitude(ratios, next) / ratio > gearbox.autoShiftDownRpm() + HuntingMarginRpm)
            return next;
    }
    if (rpm <= gearbox.autoShiftDownRpm() && index > lowest && timeInGear >= MinTimeInGear) {
        int previous = index - 1;
        while (previous >= lowest && Magnitude(ratios, previous) == ratio) --previous;
        if (previous >= lowest &&
            rpm * Magnitude(ratios, previous) / ratio < gearbox.autoShiftUpRpm() - HuntingMarginRpm)
            return previous;
    }
    return index;
}

}  // namespace VehiclePhysics
