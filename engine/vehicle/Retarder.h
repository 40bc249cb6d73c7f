#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The driveline retarder: a wear-free brake on the driven wheels, chosen in levels.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Retarder {
public:
    // N m at the driven wheels, all together, at the top level
    float maxTorque() const { return data.maxTorque; }
    bool SetMaxTorque(float value);
    // number of levels above off
    int levels() const { return data.levels; }
    bool SetLevels(int value);
    // m/s below which the retarder fades out
    float minSpeed() const { return data.minSpeed; }
    bool SetMinSpeed(float value);

    static void Reflect(TypeBuilder<Retarder>& type);

private:
    struct Data {
        float maxTorque = 20000.0f;
        int levels = 5;
        float minSpeed = 1.0f;
    } data;
};

}  // namespace VehiclePhysics
