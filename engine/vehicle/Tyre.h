#pragma once

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

// The forces one tyre passes to the ground in a step, along the wheel's forward and sideways
// directions (N), and whether the tyre is sliding.
struct TyreForces {
    float longitudinal = 0.0f;
    float lateral = 0.0f;
    bool sliding = false;
};

// A tyre that holds the wheel where its grip allows and slides beyond.
//
// - Demand is the force that would remove the tyre's slip in this step (from the wheel's speed,
//   the ground speed and the load share it carries). Below the grip the tyre passes all of it.
// - The grip is one circle: the longitudinal and lateral forces together never exceed
//   friction x load; a demand outside the circle is scaled back along its own direction, so
//   braking hard leaves little for cornering.
// - Once sliding, the tyre keeps only slidingFriction of its grip until the demand falls back
//   inside that smaller circle.
// - The lateral demand is passed at lateralStiffness (0 .. 1) of its size per step, which gives
//   the tyre a little lateral slip in a steady turn and keeps tandem axles from fighting.
struct Tyre {
    float friction = 1.0f;          // peak grip, force per newton of load
    float slidingFriction = 0.75f;  // share of the peak grip left while sliding
    float lateralStiffness = 0.5f;

    TyreForces Forces(float longitudinalDemand, float lateralDemand, float load, bool wasSliding) const;

    // Refused (logged) unless friction is in [0, 10] and the two shares in [0, 1].
    bool Valid() const;

    static void Reflect(TypeBuilder<Tyre>& type);
};

}  // namespace VehiclePhysics
