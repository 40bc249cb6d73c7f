#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// Cuts the throttle while a driven wheel spins faster than the ground beyond the slip allowed.
// Refused values (NaN, negative where meaningless, absurd) log one error and change nothing.
class TractionControl {
public:
    // off: the throttle is never cut for wheel spin
    bool enabled() const { return data.enabled; }
    void SetEnabled(bool value) { data.enabled = value; }
    // m/s of wheel spin allowed before the cut
    float customSlip() const { return data.customSlip; }
    bool SetCustomSlip(float value);

    static void Reflect(TypeBuilder<TractionControl>& type);

private:
    struct Data {
        bool enabled = true;
        float customSlip = 1.5f;
    } data;
};

}  // namespace VehiclePhysics
