#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Cruise control: holds a set forward speed with the throttle.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class SpeedControl {
public:
    // the cruise-control switch
    bool cruiseControl() const { return data.cruiseControl; }
    void SetCruiseControl(bool value) { data.cruiseControl = value; }
    // m/s to hold
    float cruiseSpeed() const { return data.cruiseSpeed; }
    bool SetCruiseSpeed(float value);
    // throttle per m/s below the set speed
    float throttleGain() const { return data.throttleGain; }
    bool SetThrottleGain(float value);

    static void Reflect(TypeBuilder<SpeedControl>& type);

private:
    struct Data {
        bool cruiseControl = false;
        float cruiseSpeed = 0.0f;
        float throttleGain = 0.5f;
    } data;
};

}  // namespace VehiclePhysics
