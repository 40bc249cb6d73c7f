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
    // the peak torque is reached here and held up to the plateau's end
    float peakRpm() const { return data.peakRpm; }
    bool SetPeakRpm(float value);
    // rpm where the torque plateau ends; 0 places it automatically, 30% of the way from peakRpm
    // to maxRpm
    float plateauEndRpm() const { return data.plateauEndRpm; }
    bool SetPlateauEndRpm(float value);
    // rpm of the rated power; 0 places it automatically, 70% of the way from peakRpm to maxRpm
    float ratedRpm() const { return data.ratedRpm; }
    bool SetRatedRpm(float value);
    // kW at full throttle at the rated rpm; 0 gives 72% of the peak torque there. Past the rated
    // rpm the governor takes the torque down to zero at maxRpm.
    float ratedPower() const { return data.ratedPower; }
    bool SetRatedPower(float value);
    // The curve's corners with the automatic values resolved: the plateau's end and the rated rpm
    // (ordered peakRpm <= plateau end <= rated <= maxRpm) and the torque at the rated rpm (N m).
    float EffectivePlateauEndRpm() const;
    float EffectiveRatedRpm() const;
    float RatedTorque() const;
    // Full-throttle torque at an rpm (N m): idle torque up to idle rpm, a straight rise to the
    // peak, the plateau, a straight fall to the rated torque, then to zero at maxRpm.
    float FullThrottleTorque(float rpm) const;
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
        float plateauEndRpm = 0.0f;
        float ratedRpm = 0.0f;
        float ratedPower = 0.0f;
        float maxFuelPerRevolution = 0.0006f;
        float inertia = 5.0f;
        float frictionTorque = 400.0f;
        float startingTime = 1.0f;
    } data;
};

}  // namespace VehiclePhysics
