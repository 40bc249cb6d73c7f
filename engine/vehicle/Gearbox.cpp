/*
 * Checks and stores the gearbox settings, and exposes them by name to reflection. Each setter that
 * returns a bool passes its value through Limits first and writes the field only on success, so a
 * refusal leaves the previous setting in force. Reflection goes through the same setters, which
 * puts values from mods and the network under the same limits.
 */
#include "engine/vehicle/Gearbox.h"

#include <utility>

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Gearbox::SetForwardGearRatios(std::vector<float> ratios) {
    // Sign rule 1 refuses negative ratios, but zero and an empty list pass.
    if (!Limits::Ratios(ratios, 1, "Gearbox.forwardGearRatios")) return false;
    // The list is moved in only after the check, so a single bad ratio rejects the whole list.
    data.forwardGearRatios = std::move(ratios);
    return true;
}

bool Gearbox::SetReverseGearRatios(std::vector<float> ratios) {
    // Sign rule 0 accepts either sign, so the default -13.8 and a written 13.8 both pass.
    if (!Limits::Ratios(ratios, 0, "Gearbox.reverseGearRatios")) return false;
    data.reverseGearRatios = std::move(ratios);
    return true;
}

bool Gearbox::SetFinalDriveRatio(float value) {
    // The positive lower bound keeps the ratio from being zero or reversing the drive.
    if (!Limits::InRange(value, 0.01f, Limits::MaxRatio, "Gearbox.finalDriveRatio")) return false;
    data.finalDriveRatio = value;
    return true;
}

bool Gearbox::SetAutoShiftUpRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Gearbox.autoShiftUpRpm")) return false;
    data.autoShiftUpRpm = value;
    return true;
}

bool Gearbox::SetAutoShiftDownRpm(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxRpm, "Gearbox.autoShiftDownRpm")) return false;
    data.autoShiftDownRpm = value;
    return true;
}

bool Gearbox::SetAutoInitialForwardGear(int value) {
    // The bound is the cap on list length, 64, not the length of the current list: 20 is accepted
    // while only 12 forward ratios are held.
    if (!Limits::InRange(value, 1, int(Limits::MaxGears), "Gearbox.autoInitialForwardGear")) return false;
    data.autoInitialForwardGear = value;
    return true;
}

bool Gearbox::SetAuto2ndGearMinSpeed(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSpeed, "Gearbox.auto2ndGearMinSpeed")) return false;
    data.auto2ndGearMinSpeed = value;
    return true;
}

bool Gearbox::SetShiftTime(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSeconds, "Gearbox.shiftTime")) return false;
    data.shiftTime = value;
    return true;
}

void Gearbox::Reflect(TypeBuilder<Gearbox>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    // The lambdas around the ratio lists return a copy and drop the setter's bool, so a refused
    // list shows only in the log and in the unchanged value.
    type.Property("type", &Gearbox::type, &Gearbox::SetType, outside)
        .Property(
            "forwardGearRatios", [](Gearbox& g) { return g.forwardGearRatios(); },
            [](Gearbox& g, const std::vector<float>& r) { g.SetForwardGearRatios(r); }, outside)
        .Property(
            "reverseGearRatios", [](Gearbox& g) { return g.reverseGearRatios(); },
            [](Gearbox& g, const std::vector<float>& r) { g.SetReverseGearRatios(r); }, outside)
        .Property("finalDriveRatio", &Gearbox::finalDriveRatio, &Gearbox::SetFinalDriveRatio, outside)
        .Property("autoShiftUpRpm", &Gearbox::autoShiftUpRpm, &Gearbox::SetAutoShiftUpRpm, outside)
        .Property("autoShiftDownRpm", &Gearbox::autoShiftDownRpm, &Gearbox::SetAutoShiftDownRpm, outside)
        .Property("autoInitialForwardGear", &Gearbox::autoInitialForwardGear,
                  &Gearbox::SetAutoInitialForwardGear, outside)
        .Property("auto2ndGearMinSpeed", &Gearbox::auto2ndGearMinSpeed, &Gearbox::SetAuto2ndGearMinSpeed,
                  outside)
        .Property("shiftTime", &Gearbox::shiftTime, &Gearbox::SetShiftTime, outside);
}

}  // namespace VehiclePhysics
