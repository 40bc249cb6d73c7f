#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Material;
class Transform;

namespace Orvex {

// The beacon and strobe animation of a bar lamp model: rotating reflectors or alternating LED groups.
class BarLightAnimation : public Behaviour {
public:
    enum class AnimationType { BeaconLight = 0, BeaconLight2 = 1, LedStrobe = 2 };
    static constexpr float StepSeconds = 0.05f;        // reflectors turn and LEDs toggle at this step
    static constexpr float StrobeSideSeconds = 0.7f;   // one side flashes this long
    static constexpr float BeaconPhaseSeconds = 0.4f;  // beacons start at a random phase within ±this

    AnimationType type = AnimationType::BeaconLight;
    float speed = 0.0f;  // degrees per step
    bool isOn = true;
    float time = 0.0f;
    float time2 = 0.0f;
    Ref<Transform> rotateLight1, rotateLight2, rotateLight3, rotateLight4;
    Ref<Material> lsr, lsl;
    bool forLeft = true;
    bool isLedOn = false;

    // Switches the animation; the strobe goes dark, a beacon shows its projection exactly when on.
    void SetOn(bool on);

    static void Reflect(TypeBuilder<BarLightAnimation>& type);

protected:
    void Start() override;
    void Update() override;

private:
    void TurnReflectors();
    void StepStrobe(float dt);
    static void SetBeaconOn(const Ref<Material>& side, bool on);
};

}  // namespace Orvex
