#pragma once
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/vehicle/Axle.h"
#include "engine/vehicle/DrivenWheels.h"
#include "engine/vehicle/WheelState.h"

namespace Physics {
class Collider;
class Rigidbody;
}  // namespace Physics

namespace VehiclePhysics {

class VehicleWheel;

// The wheels of one rigid body on ground contacts: the drivetrain turns them, and each step they
// cast one ray per wheel, push the body up through their suspensions and along the ground
// through their tyres.
//
// - Wheels are in axle order, left first, as the drivetrain numbers them; a destroyed or
//   disabled wheel is in the air and pushes nothing.
// - Each step solves a wheel's brake and tyre together: the brake holds the wheel up to its
//   torque, the tyre makes the tread follow the ground up to its grip, so a braked truck stops
//   without the wheel turning backwards and a locked wheel slides.
// - The spring and damper push along the ground's normal at the contact, so a body that pitches
//   or rolls on its springs is not pushed along the ground by them.
// - The suspension compresses at most at MaxCompressionSpeed: a step in the ground (a kerb)
//   reads as a bump over a few steps, not one step of the whole height.
// - Forces go to the body at the contact point (and, reversed, to a dynamic body under the
//   wheel); they act in the physics step that follows.
// - The ray ignores the wheels' own body and triggers.
class WheelSet final : public DrivenWheels {
public:
    // The material lookup maps a collider under a wheel to its ground material (false: none).
    static constexpr float MaxCompressionSpeed = 1.0f;  // m/s

    using MaterialLookup = std::function<bool(const Ref<Physics::Collider>&, GroundMaterial&)>;

    WheelSet(Ref<Physics::Rigidbody> body, std::vector<Ref<VehicleWheel>> wheels);

    int WheelCount() const override { return int(wheelList.size()); }
    float WheelRadius(int wheel) const override;
    float WheelAngularSpeed(int wheel) const override;
    float WheelInertia(int wheel) const override;
    float WheelLoad(int wheel) const override;
    float WheelSlipSpeed(int wheel) const override;
    float WheelGrip(int wheel) const override;
    float ForwardSpeed() const override;
    void SetWheelTorques(int wheel, float driveTorque, float brakeTorque) override;
    void Integrate(float dt) override;

    // Steer from -1 (full left) to 1 (full right) for the wheels of steered axles.
    void SetSteer(float steer, const std::vector<Axle>& axles);
    void SetMaterialLookup(MaterialLookup lookup) { materials = std::move(lookup); }
    // The world moved by -offset: the contact points of the last step follow.
    void Shift(Vector3 offset);

    const std::vector<WheelState>& states() const { return stateList; }
    const std::vector<Ref<VehicleWheel>>& wheels() const { return wheelList; }
    Ref<Physics::Rigidbody> body() const { return rigidbody; }

    // The load (N) each wheel carries when the body rests on level ground on its own: the body as
    // a rigid plate on the wheels' springs, balanced in force and in pitch and roll moment.
    std::vector<float> StaticLoads() const;

private:
    struct Spin {
        float omega = 0.0f;
        float drive = 0.0f;
        float brake = 0.0f;
        float steer = 0.0f;
        bool touching = false;
    };

    void StepWheel(int index, Physics::Rigidbody& body, float dt);
    float SolveSpin(const VehicleWheel& wheel, Spin& spin, float tyreForce, float dt) const;

    Ref<Physics::Rigidbody> rigidbody;
    std::vector<Ref<VehicleWheel>> wheelList;
    std::vector<Spin> spins;
    std::vector<WheelState> stateList;
    MaterialLookup materials;
    int sharing = 1;  // wheels that touched the ground in the last step
};

}  // namespace VehiclePhysics
