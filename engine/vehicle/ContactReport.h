#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

namespace Physics {
struct Collision;
}
class Transform;

namespace VehiclePhysics {

class GroundMaterialManager;

// One contact of the vehicle's body with something else, in the body's space, as the sound and
// damage code read it.
struct ContactReport {
    Vector3 localPosition;
    Vector3 localVelocity;  // of the body against what it touches
    bool isHard = true;     // false on soft ground (a soft surface type)
    float speed() const { return localVelocity.Magnitude(); }
};

// The body's impacts and drag: an impact is a new contact whose speed along its normal reaches
// the threshold; the drag is the sliding of a lasting contact, zero once nothing slides.
class ContactReports {
public:
    float impactThreshold = 0.5f;  // m/s along the contact normal

    const ContactReport& lastImpact() const { return impact; }
    const ContactReport& currentDrag() const { return drag; }
    int impactCount() const { return impacts; }

    // Each returns whether the contact was an impact.
    bool OnEnter(const Physics::Collision& collision, const Transform& body);
    void OnStay(const Physics::Collision& collision, const Transform& body);
    // Starts a fixed step: a drag not renewed by a lasting contact in the last step ends.
    void BeginStep();

private:
    bool Hard(const Physics::Collision& collision);

    // The scene's ground table, kept; while there is none, looked for again at most once a
    // second, as the wheels do: a search of the scene per contact and step outweighs the step.
    Ref<GroundMaterialManager> groundTable;
    double nextTableSearch = -1.0;

    ContactReport impact;
    ContactReport drag;
    bool dragRenewed = false;
    int impacts = 0;
};

}  // namespace VehiclePhysics
