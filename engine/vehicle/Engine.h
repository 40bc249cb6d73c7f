#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The engine's settings: torque curve, limits, inertia and friction. Values read back exactly as written.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class Engine {
public:
    // rev limiter: no torque at or above it
    float maxRpm() const { return data.maxRpm; }
    bool SetMaxRpm(float value);
    // held by the idle governor
    float idleRpm() const { return data.idleRpm; }
    bool SetIdleRpm(float value);
    // N m at full throttle at idle rpm
    float idleRpmTorque() const { return data.idleRpmTorque; }
    bool SetIdleRpmTorque(float value);
    // N m at full throttle at peak rpm
    float peakRpmTorque() const { return data.peakRpmTorque; }
    bool SetPeakRpmTorque(float value);
    // torque falls from here to zero at maxRpm
    float peakRpm() const { return data.peakRpm; }
    bool SetPeakRpm(float value);
    // litres per revolution at full load
    float maxFuelPerRevolution() const { return data.maxFuelPerRevolution; }
    bool SetMaxFuelPerRevolution(float value);
    // kg m^2 of the crankshaft and flywheel
    float inertia() const { return data.inertia; }
    bool SetInertia(float value);
    // N m of engine braking at maxRpm, throttle closed
    float frictionTorque() const { return data.frictionTorque; }
    bool SetFrictionTorque(float value);
    // seconds the starter runs before the engine works
    float startingTime() const { return data.startingTime; }
    bool SetStartingTime(float value);

    static void Reflect(TypeBuilder<Engine>& type);

private:
    struct Data {
        float maxRpm = 2500.0f;
        float idleRpm = 600.0f;
        float idleRpmTorque = 1100.0f;
        float peakRpmTorque = 2000.0f;
        float peakRpm = 1200.0f;
        float maxFuelPerRevolution = 0.0006f;
        float inertia = 5.0f;
        float frictionTorque = 400.0f;
        float startingTime = 1.0f;
    } data;
};

}  // namespace VehiclePhysics
