#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Service brake and handbrake torques per braked wheel, the service brake's build-up and its
// anti-lock.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Brakes {
public:
    // N m per wheel at full brake
    float maxBrakeTorque() const { return data.maxBrakeTorque; }
    bool SetMaxBrakeTorque(float value);
    // N m per handbrake wheel at full handbrake
    float handbrakeTorque() const { return data.handbrakeTorque; }
    bool SetHandbrakeTorque(float value);

    // seconds the service brake takes from released to full pressure (air brakes fill their
    // chambers); releasing is as quick
    float buildUpTime() const { return data.buildUpTime; }
    bool SetBuildUpTime(float value);
    // anti-lock: a braked wheel that starts to lock gets its pressure eased until it turns again
    bool antiLock() const { return data.antiLock; }
    void SetAntiLock(bool value) { data.antiLock = value; }

    static void Reflect(TypeBuilder<Brakes>& type);

private:
    struct Data {
        float maxBrakeTorque = 20000.0f;
        float handbrakeTorque = 30000.0f;
        float buildUpTime = 0.4f;
        bool antiLock = true;
    } data;
};

}  // namespace VehiclePhysics
