/*
 * Gives the physics enums, value records and components the string names by which a TypeRegistry
 * knows them. The enums go in first, then the material and the small value records, then the body,
 * the colliders and the joints. Nothing is kept here: the registry passed in holds all the
 * results. The strings stand apart from the C++ identifiers, so renaming a class leaves its
 * registered name as it was, and changing a string changes the name data has to use.
 */
#include "engine/physics/RegisterPhysicsTypes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Reflection.h"

using namespace Physics;

namespace {

// Each enumerator is paired with its text by hand, so one added to an enum in a header has no name
// here until a line is added for it.
void RegisterEnums(TypeRegistry& registry) {
    registry.Enum<PhysicMaterialCombine>("PhysicMaterialCombine")
        .Value("Average", PhysicMaterialCombine::Average)
        .Value("Multiply", PhysicMaterialCombine::Multiply)
        .Value("Minimum", PhysicMaterialCombine::Minimum)
        .Value("Maximum", PhysicMaterialCombine::Maximum);
    registry.Enum<RigidbodyInterpolation>("RigidbodyInterpolation")
        .Value("None", RigidbodyInterpolation::None)
        .Value("Interpolate", RigidbodyInterpolation::Interpolate)
        .Value("Extrapolate", RigidbodyInterpolation::Extrapolate);
    // Rigidbody::ApplyDetection handles Continuous and ContinuousDynamic alike, and the other two
    // modes run without Bullet's swept test.
    registry.Enum<CollisionDetectionMode>("CollisionDetectionMode")
        .Value("Discrete", CollisionDetectionMode::Discrete)
        .Value("Continuous", CollisionDetectionMode::Continuous)
        .Value("ContinuousDynamic", CollisionDetectionMode::ContinuousDynamic)
        .Value("ContinuousSpeculative", CollisionDetectionMode::ContinuousSpeculative);
    // These values are bits that combine, hence the closing Flags(): FreezePositionX with
    // FreezeRotationY is 2 | 32 = 34, which has no name of its own. The group names are unions,
    // such as FreezePosition = 2 | 4 | 8 = 14 and FreezeAll = 14 | 112 = 126.
    registry.Enum<RigidbodyConstraints>("RigidbodyConstraints")
        .Value("None", RigidbodyConstraints::None)
        .Value("FreezePositionX", RigidbodyConstraints::FreezePositionX)
        .Value("FreezePositionY", RigidbodyConstraints::FreezePositionY)
        .Value("FreezePositionZ", RigidbodyConstraints::FreezePositionZ)
        .Value("FreezePosition", RigidbodyConstraints::FreezePosition)
        .Value("FreezeRotationX", RigidbodyConstraints::FreezeRotationX)
        .Value("FreezeRotationY", RigidbodyConstraints::FreezeRotationY)
        .Value("FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ)
        .Value("FreezeRotation", RigidbodyConstraints::FreezeRotation)
        .Value("FreezeAll", RigidbodyConstraints::FreezeAll)
        .Flags();
    registry.Enum<ConfigurableJointMotion>("ConfigurableJointMotion")
        .Value("Locked", ConfigurableJointMotion::Locked)
        .Value("Limited", ConfigurableJointMotion::Limited)
        .Value("Free", ConfigurableJointMotion::Free);
    registry.Enum<JointProjectionMode>("JointProjectionMode")
        .Value("None", JointProjectionMode::None)
        .Value("PositionAndRotation", JointProjectionMode::PositionAndRotation);
}

}  // namespace

void Physics::RegisterPhysicsTypes(TypeRegistry& registry) {
    // Enums come before the types that hold them, such as Rigidbody with its constraints and
    // detection mode.
    RegisterEnums(registry);
    registry.Register<PhysicMaterial>("PhysicMaterial");
    registry.Register<JointSpring>("JointSpring");
    registry.Register<JointDrive>("JointDrive");
    registry.Register<JointLimits>("JointLimits");
    registry.Register<JointMotor>("JointMotor");
    registry.Register<SoftJointLimit>("SoftJointLimit");
    registry.Register<SoftJointLimitSpring>("SoftJointLimitSpring");
    registry.Register<WheelFrictionCurve>("WheelFrictionCurve");
    registry.Register<Rigidbody>("Rigidbody");
    // The general type has a name too, since a body refers to its parts as Ref<Collider> whatever
    // their shape.
    registry.Register<Collider>("Collider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<WheelCollider>("WheelCollider");
    registry.Register<CharacterController>("CharacterController");
    registry.Register<Joint>("Joint");
    registry.Register<FixedJoint>("FixedJoint");
    registry.Register<HingeJoint>("HingeJoint");
    registry.Register<ConfigurableJoint>("ConfigurableJoint");
}
