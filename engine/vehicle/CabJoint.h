#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Physics {
class ConfigurableJoint;
class Rigidbody;
}  // namespace Physics

namespace VehiclePhysics {

// The cab's suspension, on the cab's object (a body of its own under the truck): a configurable
// joint to the truck's body with a vertical spring and damper and springs and dampers about the
// cab's pitch (X) and roll (Z) axes; the cab cannot move fore, aft or sideways, nor turn about
// its up axis.
//
// - The spring rests where the cab stood when first jointed; a change of settings rebuilds the
//   joint without moving that rest.
// - inertiaMatching (0 .. 1) moves the cab body's inertia towards that of a body of its mass
//   shaped like the truck: a light cab on a heavy truck then answers the springs without
//   chattering. 0 keeps the cab's own inertia.
// - Refused values (NaN, negative, absurd) log one error and change nothing.
class CabJoint : public Behaviour {
public:
    float linearSpring() const { return data.linearSpring; }  // N/m
    bool SetLinearSpring(float value);
    float linearDamper() const { return data.linearDamper; }  // N s/m
    bool SetLinearDamper(float value);
    float angularXSpring() const { return data.angularXSpring; }  // N m/rad
    bool SetAngularXSpring(float value);
    float angularXDamper() const { return data.angularXDamper; }
    bool SetAngularXDamper(float value);
    float angularZSpring() const { return data.angularZSpring; }
    bool SetAngularZSpring(float value);
    float angularZDamper() const { return data.angularZDamper; }
    bool SetAngularZDamper(float value);
    float inertiaMatching() const { return data.inertiaMatching; }
    bool SetInertiaMatching(float value);
    float travel() const { return data.travel; }  // m the cab may move up or down
    bool SetTravel(float value);

    Ref<Physics::ConfigurableJoint> joint() const { return constraint; }

    static void Reflect(TypeBuilder<CabJoint>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Write(float& field, float value, float max, const char* setting);
    void Apply();
    void MatchInertia(Physics::Rigidbody& cab, const Physics::Rigidbody& truck);

    struct Data {
        float linearSpring = 150000.0f;
        float linearDamper = 8000.0f;
        float angularXSpring = 150000.0f;
        float angularXDamper = 10000.0f;
        float angularZSpring = 150000.0f;
        float angularZDamper = 15000.0f;
        float inertiaMatching = 0.0f;
        float travel = 0.1f;
    } data;
    Ref<Physics::ConfigurableJoint> constraint;
    Vector3 restLocal;  // where the cab stood, in its parent's space, when first jointed
    bool restKnown = false;
};

}  // namespace VehiclePhysics
