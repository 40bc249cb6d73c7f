/*
 * Turns collisions into the latest impact and the current drag, both in the body's space.
 * BeginStep opens a step by ending a drag that was not renewed; OnStay then keeps the fastest
 * slide of that step. Both handlers read only a collision's first contact point.
 */
#include "engine/vehicle/ContactReport.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/GroundMaterialManager.h"

namespace VehiclePhysics {

bool ContactReports::Hard(const Physics::Collision& collision) {
    // The time is set after every search, found or not: a miss at 10.0 s allows the next one at
    // 11.0 s.
    if (!groundTable && Time::timeAsDouble() >= nextTableSearch) {
        groundTable = GroundMaterialManager::Instance();
        nextTableSearch = Time::timeAsDouble() + 1.0;
    }
    const GroundMaterialManager* table = groundTable.Get();
    GroundMaterial material;
    // Hard is the default: no table, no entry for the collider or any surface type but Soft all
    // give true.
    return !(table && table->Find(collision.collider, material) && material.surfaceType == SurfaceType::Soft);
}

bool ContactReports::OnEnter(const Physics::Collision& collision, const Transform& body) {
    if (collision.contacts.empty()) return false;
    const Physics::ContactPoint& contact = collision.contacts.front();
    const Vector3 velocity = collision.relativeVelocity * -1.0f;
    // The absolute value makes the normal's direction irrelevant. A body sliding at 3 m/s with 0.4
    // along the normal stays below the default threshold of 0.5.
    if (std::fabs(Vector3::Dot(velocity, contact.normal)) < impactThreshold) return false;
    impact.localPosition = body.InverseTransformPoint(contact.point);
    impact.localVelocity = body.InverseTransformDirection(velocity);
    impact.isHard = Hard(collision);
    ++impacts;
    return true;
}

void ContactReports::OnStay(const Physics::Collision& collision, const Transform& body) {
    if (collision.contacts.empty()) return;
    const Physics::ContactPoint& contact = collision.contacts.front();
    const Vector3 velocity = collision.relativeVelocity * -1.0f;
    const Vector3 sliding = Vector3::ProjectOnPlane(velocity, contact.normal);
    // The fastest sliding contact of the step is the drag.
    if (dragRenewed && sliding.Magnitude() <= drag.speed()) return;
    drag.localPosition = body.InverseTransformPoint(contact.point);
    drag.localVelocity = body.InverseTransformDirection(sliding);
    drag.isHard = Hard(collision);
    dragRenewed = true;
}

void ContactReports::BeginStep() {
    // Only the velocity is cleared; the last position and hardness stay readable.
    if (!dragRenewed) drag.localVelocity = Vector3();
    dragRenewed = false;
}

}  // namespace VehiclePhysics
