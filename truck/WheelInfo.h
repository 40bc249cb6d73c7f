#pragma once
#include <optional>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Button;

namespace VehiclePhysics {
class VehicleWheel;
}

namespace Orvex {

class VehicleAudio;

// The truck's per-axle suspension: spring and damper rates of the wheels from per-group base rates,
// the TRUCK_DAMPER setting, a coupled trailer and its load on the fifth wheel, and the state of a
// lift axle. Changes blend over a fraction of a second; lifting or lowering an axle also moves its
// wheels and their suspension anchor. The wheel-bump sounds stay muted while the springs settle.
class WheelInfo : public Behaviour {
public:
    struct SpringSetting {
        bool liftable = false;
        bool isRear = false;
        float spring = 0.0f;
        float liftedSpring = 0.0f;
        float trailerSpring = 0.0f;
        float liftedTrailerSpring = 0.0f;
        float springRateMultiplier = 0.0f;
        float springRateTrailerMultiplier = 0.0f;
        float liftedSpringRateMultiplier = 0.0f;
        float liftedTrailerSpringRateMultiplier = 0.0f;
        std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;
        // Working values.
        float currentSpring = 0.0f;
        float toSpring = 0.0f;
        float liftedAnchor = 0.0f;  // 0: none
        static void Reflect(TypeBuilder<SpringSetting>& type);
    };

    AnimationCurve springCurve;
    AnimationCurve springMultiplierCurve;
    float minDamperMultiplier = 0.6f;
    float maxDamperMultiplier = 1.2f;
    float maxDamperTrailerMultiplier = 1.0f;
    std::vector<SpringSetting> springs;
    bool lifted = false;
    bool lift = false;
    bool isTaglift = false;
    bool hasTrailer = false;
    float liftedY = 0.0f;
    float orgLiftedY = 0.0f;
    float landedY = 0.0f;
    bool setAxle = false;
    bool setSprings = false;
    float springPercentage = 0.0f;
    bool isTrailerSpringUpdate = false;

    // True when any axle group can be lifted.
    bool hasLiftableWheel() const;

    // Sets the suspension distances from the damper setting and applies the springs at once.
    void UpdateNow();
    void UpdateSprings(bool isTrailerUpdate, bool instant);
    void TrailerConnectionChange(bool connect);
    // Toggles the lift axle; ignored while a movement runs.
    void LiftAxleChanged(std::optional<bool> isTrailerLift = std::nullopt);
    void SetSpringRate(SpringSetting& setting);
    void SetDamperRate(VehiclePhysics::VehicleWheel& wheel, bool isRear) const;

    static void Reflect(TypeBuilder<WheelInfo>& type);

protected:
    void Awake() override;
    void Start() override { UpdateNow(); }
    void Update() override;

private:
    Ref<VehicleAudio> Audio() const;
    void MuteBumps();
    void Blend();
    static Ref<Button> LiftButton();
    void SetLiftSound(bool on);
    float bumpTimer = -1.0f;  // seconds to the bump volumes' return; negative: none pending
    bool scanned = false;
};

}  // namespace Orvex
