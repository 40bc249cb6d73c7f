// The body's compound shape, centre of mass and inertia.
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Physics {
namespace {
struct Part {
    Ref<Collider> collider;
    btTransform pose;  // in the body object's frame (unscaled)
    btCollisionShape* shape;
    float volume;
};
bool IsIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::fabs(std::fabs(t.getRotation().w()) - 1.0f) < 1e-7f;
}
}  // namespace

void Rigidbody::RebuildShape() {
    btRigidBody* body = Body();
    if (body == nullptr) return;
    const bool wasIn = object->InWorld();
    const int activation = body->getActivationState();
    Vector3 objectPosition;
    Quaternion objectRotation;
    ObjectPose(objectPosition, objectRotation);
    // Out of the world first: no pair may keep an algorithm for the shapes about to change.
    object->RemoveFromWorld();

    const Transform& own = *Owner()->TransformPtr();
    const Quaternion inverseRotation = Quaternion::Inverse(own.rotation());
    std::vector<Part> parts;
    for (const auto& ref : attached) {
        Collider* c = ref.Get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        btCollisionShape* shape = c->Leaf();
        if (shape == nullptr) continue;
        Vector3 p;
        Quaternion q;
        c->WorldPose(p, q);
        const btTransform pose = ToBullet(inverseRotation * (p - own.position()), inverseRotation * q);
        c->bodyPosition = FromBullet(pose.getOrigin());
        c->bodyRotation = FromBullet(pose.getRotation());
        parts.push_back(
            {ref, pose, shape, std::max(1e-9f, c->Volume(Vector3::Scale(own.lossyScale(), Vector3::one)))});
    }

    // Automatic centre of mass and inertia: the parts share the mass by volume.
    if (!parts.empty() && (autoCom || autoInertia)) {
        btCompoundShape measure(false, int(parts.size()));
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (const Part& part : parts) volume += part.volume;
        for (const Part& part : parts) {
            measure.addChildShape(part.pose, part.shape);
            masses.push_back(massValue * part.volume / volume);
        }
        btTransform principal;
        btVector3 principalInertia;
        measure.calculatePrincipalAxisTransform(masses.data(), principal, principalInertia);
        if (autoCom) comLocal = FromBullet(principal.getOrigin());
        if (autoInertia) {
            inertiaRotation = FromBullet(principal.getRotation());
            const float floor = 1e-4f * massValue;
            inertia = {std::max(floor, principalInertia.x()), std::max(floor, principalInertia.y()),
                       std::max(floor, principalInertia.z())};
        }
    } else if (parts.empty()) {
        if (autoCom) comLocal = {};
        if (autoInertia) inertia = {1.0f, 1.0f, 1.0f}, inertiaRotation = {};
    }
    appliedCom = comLocal;
    appliedComRotation = inertiaRotation;
    const btTransform toCom = ToBullet(appliedCom, appliedComRotation).inverse();

    auto fresh = std::make_unique<btCompoundShape>(true, int(std::max<std::size_t>(1, parts.size())));
    childOrder.clear();
    for (const Part& part : parts) {
        fresh->addChildShape(toCom * part.pose, part.shape);
        childOrder.push_back(part.collider);
    }
    if (parts.empty()) {
        fresh->addChildShape(toCom, placeholder.get());
        childOrder.emplace_back();
    }
    // A single collider centred on the body's frame needs no compound around it; Bullet's
    // narrow phase is cheaper without the extra level.
    directShape = parts.size() == 1 && IsIdentity(fresh->getChildTransform(0));
    body->setCollisionShape(directShape ? parts.front().shape : fresh.get());
    compound = std::move(fresh);
    for (const Part& part : parts)
        if (Collider* c = part.collider.Get()) c->retired.clear();

    // Friction and bounciness of the body are those of its first collider's material.
    const PhysicMaterial defaults;
    const PhysicMaterial* material = &defaults;
    if (!parts.empty())
        if (const PhysicMaterial* m = parts.front().collider->sharedMaterial().Get()) material = m;
    object->info.friction = material->dynamicFriction();
    object->info.bounciness = material->bounciness();
    object->info.frictionCombine = material->frictionCombine();
    object->info.bounceCombine = material->bounceCombine();

    ApplyMassProperties();
    ApplyDetection();
    const btTransform pose =
        ToBullet(objectPosition, objectRotation) * ToBullet(appliedCom, appliedComRotation);
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    shapeDirty = false;
    comDirty = false;
    ++frameVersion;
    if (wasIn) {
        object->AddToWorld();
        body->forceActivationState(kinematic ? DISABLE_DEACTIVATION
                                             : (activation == ISLAND_SLEEPING ? ACTIVE_TAG : activation));
        ApplyFilterInfo();
    }
}

void Rigidbody::MoveComFrame() {
    btRigidBody* body = Body();
    if (body == nullptr || shapeDirty || directShape) {
        RebuildShape();  // a shape without its compound gets one to carry the offset
        return;
    }
    Vector3 objectPosition;
    Quaternion objectRotation;
    ObjectPose(objectPosition, objectRotation);
    // Only the children's offsets move: child' = newCom^-1 * oldCom * child.
    const btTransform oldCom = ToBullet(appliedCom, appliedComRotation);
    const btTransform newCom = ToBullet(comLocal, inertiaRotation);
    const btTransform shift = newCom.inverse() * oldCom;
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, shift * compound->getChildTransform(i), false);
    compound->recalculateLocalAabb();
    appliedCom = comLocal;
    appliedComRotation = inertiaRotation;
    // The interpolation pose moves with it, so a kinematic body reads no velocity from the shift.
    body->setInterpolationWorldTransform(body->getInterpolationWorldTransform() * oldCom.inverse() * newCom);
    body->setWorldTransform(ToBullet(objectPosition, objectRotation) * newCom);
    ApplyMassProperties();
    comDirty = false;
    ++frameVersion;
}

}  // namespace Physics
