#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

namespace Physics {
class Collider;
}

namespace Orvex {

class SkyLightsRole;

// A zone (a tunnel, a covered area) where rain does not reach the player's truck: entering its
// trigger hides or stops the rain effects, leaving it restores them. With stopRain the zone ends
// rainy weather instead.
//
// - Only a collider on the player truck's layer counts, once per stay.
// - Nothing hidden means nothing restored: leaving while it does not rain (the rain stopped inside,
//   or started there) changes nothing.
class NoRain : public Behaviour {
public:
    bool collide = false;   // rain particles collide with the zone instead of being hidden
    bool stopRain = false;  // the zone ends rainy weather
    bool entered = false;
    float drops = 0.0f;  // the rain windows' values saved on entry
    float intensity = 0.0f;

    static void Reflect(TypeBuilder<NoRain>& type);

protected:
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

private:
    void StopRain(SkyLightsRole& sky);
    // Hides the rain effects (hidden) or shows them again.
    void HideRain(SkyLightsRole& sky, bool hidden);
};

}  // namespace Orvex
