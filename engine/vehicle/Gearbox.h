#pragma once
#include <vector>

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

enum class GearboxType { Manual = 0, Automatic = 1 };

// The gearbox's settings. Ratio lists may be replaced at any time, also while driving: the engaged
// gear then falls back to the highest one the new list has, and an empty list leaves neutral.
// Reverse ratios may be written with either sign (they drive backwards either way) and read back
// exactly as written. Refused values log one error and change nothing.
class Gearbox {
public:
    GearboxType type() const { return data.type; }
    void SetType(GearboxType value) { data.type = value; }
    const std::vector<float>& forwardGearRatios() const { return data.forwardGearRatios; }
    bool SetForwardGearRatios(std::vector<float> ratios);
    const std::vector<float>& reverseGearRatios() const { return data.reverseGearRatios; }
    bool SetReverseGearRatios(std::vector<float> ratios);
    // Ratio of the final drive between the gearbox and the driven wheels.
    float finalDriveRatio() const { return data.finalDriveRatio; }
    bool SetFinalDriveRatio(float value);
    // Automatic: shaft rpm at which the next gear is taken, and below which the previous one.
    float autoShiftUpRpm() const { return data.autoShiftUpRpm; }
    bool SetAutoShiftUpRpm(float value);
    float autoShiftDownRpm() const { return data.autoShiftDownRpm; }
    bool SetAutoShiftDownRpm(float value);
    // Automatic: the gear drive starts in (1 = first), and the lowest gear it shifts down to.
    int autoInitialForwardGear() const { return data.autoInitialForwardGear; }
    bool SetAutoInitialForwardGear(int value);
    // Automatic: m/s the vehicle must reach before leaving first (forward or reverse) gear.
    float auto2ndGearMinSpeed() const { return data.auto2ndGearMinSpeed; }
    bool SetAuto2ndGearMinSpeed(float value);
    // Seconds a shift takes: the clutch is open and the throttle cut meanwhile.
    float shiftTime() const { return data.shiftTime; }
    bool SetShiftTime(float value);

    static void Reflect(TypeBuilder<Gearbox>& type);

private:
    struct Data {
        GearboxType type = GearboxType::Automatic;
        std::vector<float> forwardGearRatios{14.94f, 11.73f, 9.04f, 7.09f, 5.54f, 4.35f,
                                             3.44f,  2.70f,  2.08f, 1.63f, 1.27f, 1.00f};
        std::vector<float> reverseGearRatios{-13.8f, -10.8f};
        float finalDriveRatio = 3.4f;
        float autoShiftUpRpm = 1500.0f;
        float autoShiftDownRpm = 1000.0f;
        int autoInitialForwardGear = 1;
        float auto2ndGearMinSpeed = 2.0f;
        float shiftTime = 0.5f;
    } data;
};

}  // namespace VehiclePhysics
