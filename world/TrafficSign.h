#pragma once
#include <functional>

#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;
class MeshRenderer;
class Transform;

namespace Physics {
class MeshCollider;
class Rigidbody;
}  // namespace Physics

namespace Orvex {

// A road sign whose reflective face glows in a headlight beam (weaker in bright surroundings, and
// fading once the beam has left), and which a truck or a traffic vehicle can knock over.
class TrafficSign : public Behaviour {
public:
    static constexpr float UPDATE_SPEED = 0.07f;
    // The tag of the traffic's vehicles when no traffic is in the scene.
    static constexpr const char* DefaultTrafficVehicleTag = "Traffic Vehicle";
    static constexpr const char* HeadlightTag = "Headlight";

    TrafficSign();

    bool isInteractable = true;
    bool update = false;
    float max = 7000.0f;  // squared metres at which the glow reaches 0
    bool entered = false;
    Ref<Transform> colliderObject;
    Ref<GameObject> beamObject;
    Ref<MeshRenderer> mRenderer;
    int matID = 0;
    float closeness = 0.0f;
    float maxEmission = 0.0f;
    float emissiveness = 0.0f;

    // Where the brightness of the surroundings is read; unset, it reads 0.
    static void SetReflectionIntensitySource(std::function<float()> source);
    static float ReflectionIntensity();
    // The glow a beam `distanceSquared` away reaches under brightness `r`, before easing.
    static float TargetGlow(float r, float distanceSquared, float maxDistanceSquared);

    // One 0.07 s step of the glow; false once it has faded out.
    bool GlowStep(float dt);
    // A sign set up without its body, renderer or collider does nothing.
    bool isBroken() const { return broken; }

    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

    static void Reflect(TypeBuilder<TrafficSign>& type);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Coroutine UpdateEmissive();
    void WriteGlow();

    Ref<Physics::Rigidbody> body;
    Ref<Physics::MeshCollider> meshCollider;
    MaterialPropertyBlock _propBlock;
    bool broken = false;
};

}  // namespace Orvex
