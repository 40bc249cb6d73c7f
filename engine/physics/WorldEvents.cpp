// The trigger and collision pairs of each step and their callbacks.
#include <btBulletDynamicsCommon.h>

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/World.h"
#include "engine/physics/WorldObject.h"
#include "engine/scene/GameObject.h"

namespace Physics {
namespace {

// Points closer than this count as touching (Bullet keeps points a little beyond contact).
constexpr float ContactOffset = 0.01f;

Vector3 PointVelocity(const Ref<Collider>& collider, Vector3 point) {
    const Collider* c = collider.Get();
    const Rigidbody* body = c != nullptr ? c->attachedRigidbody().Get() : nullptr;
    return body != nullptr ? body->GetPointVelocityBeforeStep(point) : Vector3{};
}

// The enabled behaviours of the collider's object and, when the collider is part of a body on
// another object, of the body's object.
void Listeners(const Ref<Collider>& collider, std::vector<Ref<Behaviour>>& out) {
    out.clear();
    const Collider* c = collider.Get();
    if (c == nullptr) return;
    auto add = [&out](const GameObject* object) {
        if (object == nullptr) return;
        for (std::size_t i = 0; i < object->ComponentCount(); ++i)
            if (auto* behaviour = dynamic_cast<Behaviour*>(object->GetComponentAt(i).Get());
                behaviour != nullptr && behaviour->isActiveAndEnabled())
                out.emplace_back(behaviour);
    };
    const GameObject* own = c->Owner();
    add(own);
    if (const Rigidbody* body = c->attachedRigidbody().Get(); body != nullptr && body->Owner() != own)
        add(body->Owner());
}

template <class Call>
void Deliver(const Ref<Collider>& self, Call&& call) {
    std::vector<Ref<Behaviour>> listeners;
    Listeners(self, listeners);
    for (const auto& ref : listeners) {
        Behaviour* behaviour = ref.Get();
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled())
            continue;  // changed by an earlier listener
        try {
            call(*behaviour);
        } catch (const std::exception& e) {
            Log::Error("Physics", std::string("a physics callback threw: ") + e.what());
        } catch (...) {
            Log::Error("Physics", "a physics callback threw");
        }
    }
}

void SendTrigger(PairPhase phase, const Ref<Collider>& self, const Ref<Collider>& other) {
    Deliver(self, [&](Behaviour& b) {
        switch (phase) {
            case PairPhase::Enter:
                b.OnTriggerEnter(other);
                break;
            case PairPhase::Stay:
                b.OnTriggerStay(other);
                break;
            case PairPhase::Exit:
                b.OnTriggerExit(other);
                break;
        }
    });
}

Collision Seen(const PairRecord& record, bool fromA) {
    Collision collision;
    const Ref<Collider>& other = fromA ? record.b : record.a;
    collision.collider = other;
    if (const Collider* c = other.Get()) {
        collision.rigidbody = c->attachedRigidbody();
        collision.gameObject = c->gameObject();
    }
    collision.relativeVelocity = fromA ? record.relativeVelocity : -record.relativeVelocity;
    collision.impulse = fromA ? record.impulse : -record.impulse;
    collision.contacts = record.points;
    if (!fromA)
        for (ContactPoint& p : collision.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    return collision;
}

void SendCollision(PairPhase phase, const Ref<Collider>& self, const Collision& collision) {
    Deliver(self, [&](Behaviour& b) {
        switch (phase) {
            case PairPhase::Enter:
                b.OnCollisionEnter(collision);
                break;
            case PairPhase::Stay:
                b.OnCollisionStay(collision);
                break;
            case PairPhase::Exit:
                b.OnCollisionExit(collision);
                break;
        }
    });
}

}  // namespace

void World::CollectPairs() {
    ++stepCount;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const ObjectInfo* a = InfoOf(manifold->getBody0());
        const ObjectInfo* b = InfoOf(manifold->getBody1());
        if (a == nullptr || b == nullptr) continue;
        const bool triggerPair = a->trigger || b->trigger;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > (triggerPair ? 0.0f : ContactOffset)) continue;
            const Ref<Collider> ca = LeafCollider(manifold->getBody0(), point.m_index0);
            const Ref<Collider> cb = LeafCollider(manifold->getBody1(), point.m_index1);
            if (!ca || !cb) continue;
            if (triggerPair) {
                triggers.Touch(ca, cb, stepCount);
                continue;
            }
            PairRecord& record = contacts.Touch(ca, cb, stepCount);
            const bool fromA = record.a == ca;
            ContactPoint contact;
            contact.point = FromBullet(fromA ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            contact.normal = FromBullet(fromA ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
            contact.separation = point.getDistance();
            contact.thisCollider = fromA ? ca : cb;
            contact.otherCollider = fromA ? cb : ca;
            if (record.points.empty()) record.impulse = {}, record.relativeVelocity = {};
            record.impulse += contact.normal * point.getAppliedImpulse();
            // Velocities from before the step: an impact reads at its full speed.
            record.relativeVelocity = PointVelocity(contact.otherCollider, contact.point) -
                                      PointVelocity(contact.thisCollider, contact.point);
            record.points.push_back(contact);
        }
    }
}

void World::DispatchPairs() {
    events.clear();
    triggers.Sweep(stepCount, events);
    const std::size_t triggerEvents = events.size();
    contacts.Sweep(stepCount, events);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PairEvent& event = events[i];
        if (i < triggerEvents) {
            SendTrigger(event.phase, event.record.a, event.record.b);
            SendTrigger(event.phase, event.record.b, event.record.a);
        } else {
            SendCollision(event.phase, event.record.a, Seen(event.record, true));
            SendCollision(event.phase, event.record.b, Seen(event.record, false));
        }
    }
    events.clear();
}

void World::ForgetPairs(const Collider& collider) {
    const Ref<Collider> self(const_cast<Collider*>(&collider));
    contacts.RemoveWith(self);
    for (const PairRecord& record : triggers.RemoveWith(self)) {
        if (!record.entered) continue;
        // Only the side that stays hears of it: the other is going away.
        if (record.a == self)
            SendTrigger(PairPhase::Exit, record.b, record.a);
        else
            SendTrigger(PairPhase::Exit, record.a, record.b);
    }
}

}  // namespace Physics
