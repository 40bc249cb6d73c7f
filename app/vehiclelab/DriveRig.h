#pragma once
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

namespace Physics {
class Rigidbody;
}
namespace VehiclePhysics {
class StandardInput;
class Vehicle;
class VehicleJoint;
class VehicleWheel;
}  // namespace VehiclePhysics

namespace VehicleLab {

// One vehicle of the rig: its object, body, vehicle and wheels (axle order, left first).
struct RigVehicle {
    Ref<GameObject> object;
    Ref<Physics::Rigidbody> body;
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehiclePhysics::StandardInput> input;
    std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;
};

// The test rig of the vehicle layer: a 4x2 truck of 18 t with a 500 hp engine and, when asked, a
// three-axle trailer of 22 t on its fifth wheel, standing on a flat static ground with their
// fronts along +z.
struct DriveRig {
    Ref<GameObject> ground;
    RigVehicle truck;
    RigVehicle trailer;          // empty without a trailer
    Ref<GameObject> fifthWheel;  // the truck's coupling point
    Ref<GameObject> kingpin;     // the trailer's
    Ref<VehiclePhysics::VehicleJoint> joint;

    // Builds it at the origin. The caller owns the engine (Engine::Reset before and after) and
    // registers the vehicle types.
    static DriveRig Build(bool withTrailer);

    // Tilts the world's gravity so the flat ground drives as a road rising `percent` per hundred
    // metres along +z (negative: falling); 0 is level.
    static void SetGrade(float percent);

    // World distance between the fifth wheel and the kingpin, m.
    float KingpinSeparation() const;
};

}  // namespace VehicleLab
