#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The automatic clutch: open at idle rpm, locked from lockRpm, engagement shaped by lockRatioBias.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Clutch {
public:
    // engine rpm at which the clutch is fully engaged
    float lockRpm() const { return data.lockRpm; }
    bool SetLockRpm(float value);
    // bias of the engagement curve (0.5 linear, higher engages early)
    float lockRatioBias() const { return data.lockRatioBias; }
    bool SetLockRatioBias(float value);
    // torque capacity when locked, times the engine's greatest torque
    float maxTorqueFactor() const { return data.maxTorqueFactor; }
    bool SetMaxTorqueFactor(float value);

    static void Reflect(TypeBuilder<Clutch>& type);

private:
    struct Data {
        float lockRpm = 900.0f;
        float lockRatioBias = 0.8f;
        float maxTorqueFactor = 2.0f;
    } data;
};

}  // namespace VehiclePhysics
