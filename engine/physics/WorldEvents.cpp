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

// A collider without a body, or one that is already gone, counts as standing still.
Vector3 PointVelocity(const Ref<Collider>& collider, Vector3 point) {
    const Collider* c = collider.Get();
    const Rigidbody* body = c != nullptr ? c->attachedRigidbody().Get() : nullptr;
    return body != nullptr ? body->GetPointVelocityBeforeStep(point) : Vector3{};
}

// Calls the collider's own listeners first, then those of its body. Exceptions are caught around
// each single call, so one failing listener neither silences the rest nor unwinds out of the step
// with events still unsent.
template <class Call>
void Deliver(const World::Side& side, Call&& call) {
    for (const ListenerCache::List* list : {&side.own, &side.body}) {
        if (!*list) continue;
        for (const auto& ref : **list) {
            Behaviour* behaviour = ref.Get();
            if (behaviour == nullptr || !behaviour->isActiveAndEnabled())
                continue;  // also after an earlier listener
            try {
                call(*behaviour);
            } catch (const std::exception& e) {
                Log::Error("Physics", std::string("a physics callback threw: ") + e.what());
            } catch (...) {
                Log::Error("Physics", "a physics callback threw");
            }
        }
    }
}

void SendTrigger(PairPhase phase, const World::Side& side, const Ref<Collider>& other) {
    if (side.Empty()) return;
    Deliver(side, [&](Behaviour& b) {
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

void SendTrigger(PairPhase phase, const Ref<Collider>& self, const Ref<Collider>& other) {
    SendTrigger(phase, World::ListenersOf(self), other);
}

// Tells the pair from one side. Records are kept from a's point of view, so for b the impulse and
// normals are negated and the colliders swapped: an impulse of (0, 5, 0) on a reads (0, -5, 0) on
// b. If the other collider is gone, its body and object are left unset.
Collision Seen(const PairRecord& record, bool fromA) {
    Collision collision;
    const Ref<Collider>& self = fromA ? record.a : record.b;
    const Ref<Collider>& other = fromA ? record.b : record.a;
    collision.collider = other;
    if (const Collider* c = other.Get()) {
        collision.rigidbody = c->attachedRigidbody();
        collision.gameObject = c->gameObject();
    }
    collision.impulse = fromA ? record.impulse : -record.impulse;
    collision.contacts = record.points;
    if (!fromA)
        for (ContactPoint& p : collision.contacts) {
            p.normal = -p.normal;
            std::swap(p.thisCollider, p.otherCollider);
        }
    // Velocities from before the step: an impact reads at its full speed.
    if (!collision.contacts.empty()) {
        const Vector3 at = collision.contacts.front().point;
        // Other minus self, at the first contact only: a ball falling at 3 m/s onto a static floor
        // sees 0 - (-3) = 3 upwards, and the floor sees 3 downwards.
        collision.relativeVelocity = PointVelocity(other, at) - PointVelocity(self, at);
    }
    return collision;
}

void SendCollision(PairPhase phase, const World::Side& side, const Collision& collision) {
    Deliver(side, [&](Behaviour& b) {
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

// The body's list is added only when the body sits on a different object; otherwise the same
// behaviours would be in both lists and hear each event twice.
World::Side World::ListenersOf(const Ref<Collider>& collider) {
    Side side;
    Collider* c = collider.Get();
    if (c == nullptr || c->Owner() == nullptr) return side;
    side.own = c->listeners.Get(*c->Owner());
    if (Rigidbody* body = c->attachedRigidbody().Get();
        body != nullptr && body->Owner() != nullptr && body->Owner() != c->Owner())
        side.body = body->listeners.Get(*body->Owner());
    return side;
}

// A collider with its own Bullet object answers for itself; one that is part of a body's compound
// shape has none, so the body's state decides.
bool World::Awake(const Collider* c) {
    if (c == nullptr) return false;
    if (const btCollisionObject* own = c->OwnObject()) return own->isActive();
    const Rigidbody* body = c->attachedRigidbody().Get();
    return body != nullptr && body->IsAwakeInWorld();
}

bool World::Resting(const PairRecord& record) {
    return !Awake(record.a.Get()) && !Awake(record.b.Get());
}

// Advancing the count first gives this step's touches a new stamp, which DispatchPairs then passes
// to Sweep to tell them from older ones. It therefore has to run once before each dispatch.
void World::CollectPairs() {
    ++stepCount;
    const int count = dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        const ObjectInfo* a = InfoOf(manifold->getBody0());
        const ObjectInfo* b = InfoOf(manifold->getBody1());
        if (a == nullptr || b == nullptr) continue;
        const bool triggerPair = a->trigger || b->trigger;
        // Bullet does not update a pair whose sides both sleep; it keeps touching (see Resting).
        if (!triggerPair && !manifold->getBody0()->isActive() && !manifold->getBody1()->isActive()) continue;
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            // Triggers need real overlap, while solid pairs may still be a little apart: a gap of
            // 0.005 counts for a contact but not for a trigger.
            if (point.getDistance() > (triggerPair ? 0.0f : ContactOffset)) continue;
            // A compound body is one Bullet object, so a single manifold can hold points of
            // several collider pairs; the colliders are looked up per point for that reason.
            const Ref<Collider> ca = LeafCollider(manifold->getBody0(), point.m_index0);
            const Ref<Collider> cb = LeafCollider(manifold->getBody1(), point.m_index1);
            if (!ca || !cb) continue;
            if (triggerPair) {
                triggers.Touch(ca, cb, stepCount);
                continue;
            }
            PairRecord& record = contacts.Touch(ca, cb, stepCount);
            // The record may list the two colliders in the opposite order to this manifold.
            // Bullet's normal points from its second object to its first, so it is negated when
            // the order differs, and the stored normal points towards record.a either way.
            const bool fromA = record.a == ca;
            ContactPoint contact;
            contact.point = FromBullet(fromA ? point.getPositionWorldOnA() : point.getPositionWorldOnB());
            contact.normal = FromBullet(fromA ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
            contact.separation = point.getDistance();
            contact.thisCollider = fromA ? ca : cb;
            contact.otherCollider = fromA ? cb : ca;
            // No points yet means nothing has been summed for this record, so an impulse left over
            // from earlier is dropped first.
            if (record.points.empty()) record.impulse = {};
            // Only the push along the normal is added, not friction. Four corner points of 2 N s
            // each with normals straight up sum to (0, 8, 0).
            record.impulse += contact.normal * point.getAppliedImpulse();
            record.points.push_back(contact);
        }
    }
}

void World::DispatchPairs() {
    events.clear();
    triggers.Sweep(stepCount, events);
    // Marks where trigger events end in the shared list: with 2 trigger and 3 contact events,
    // indices 0 and 1 go to SendTrigger and 2 to 4 to SendCollision.
    const std::size_t triggerEvents = events.size();
    // CollectPairs skips solid pairs whose sides both sleep, so they carry no new stamp; Resting
    // lets Sweep tell them from pairs that came apart. Trigger pairs are not skipped and need no
    // such test.
    contacts.Sweep(stepCount, events, &Resting);
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PairEvent& event = events[i];
        if (i < triggerEvents) {
            SendTrigger(event.phase, event.record.a, event.record.b);
            SendTrigger(event.phase, event.record.b, event.record.a);
        } else {
            // Building the contact for a side nobody listens to would be wasted.
            const Side a = ListenersOf(event.record.a);
            if (!a.Empty()) SendCollision(event.phase, a, Seen(event.record, true));
            // Looked up only now because the callbacks for the first side may have disabled or
            // destroyed listeners on this one.
            const Side b = ListenersOf(event.record.b);
            if (!b.Empty()) SendCollision(event.phase, b, Seen(event.record, false));
        }
    }
    events.clear();
}

// Relies on the contacts recorded by earlier steps, so a body that has not yet touched the
// collider in a step is not woken. Static neighbours have no body and are passed over.
void World::WakeTouching(const Collider& collider) {
    const Ref<Collider> self(const_cast<Collider*>(&collider));
    contacts.ForEachWith(self, [&](const PairRecord& record) {
        const Collider* other = (record.a == self ? record.b : record.a).Get();
        if (Rigidbody* body = other != nullptr ? other->attachedRigidbody().Get() : nullptr) body->WakeUp();
    });
}

void World::ForgetPairs(const Collider& collider, Rigidbody* formerBody) {
    const Ref<Collider> self(const_cast<Collider*>(&collider));
    // The collider's own object is going away or no longer collides; the body it belonged to,
    // when that sits on another object, stays and heard the enters too.
    Side former;
    if (formerBody != nullptr && formerBody->Owner() != nullptr && formerBody->Owner() != collider.Owner())
        former.body = formerBody->listeners.Get(*formerBody->Owner());
    // RemoveWith has finished before the first callback runs, so listeners are not called in the
    // middle of that change to the table.
    for (const PairRecord& record : contacts.RemoveWith(self)) {
        const bool selfIsA = record.a == self;
        const Collider* other = (selfIsA ? record.b : record.a).Get();
        // Bodies resting on it would sleep on in the air.
        if (Rigidbody* body = other != nullptr ? other->attachedRigidbody().Get() : nullptr) body->WakeUp();
        // The neighbour is woken even for a pair that has not been entered; only the exit message
        // depends on it.
        if (!record.entered) continue;
        const Side staying = ListenersOf(selfIsA ? record.b : record.a);
        // Seen's flag says whether the viewer is a. The staying side is a exactly when self is
        // not, hence the negation here, while the former body looks from self's side.
        if (!staying.Empty()) SendCollision(PairPhase::Exit, staying, Seen(record, !selfIsA));
        if (!former.Empty()) SendCollision(PairPhase::Exit, former, Seen(record, selfIsA));
    }
    for (const PairRecord& record : triggers.RemoveWith(self)) {
        if (!record.entered) continue;
        const bool selfIsA = record.a == self;
        const Ref<Collider>& other = selfIsA ? record.b : record.a;
        SendTrigger(PairPhase::Exit, other, self);
        // The former body's listeners are passed in directly, because the collider has already let
        // go of that body and ListenersOf would no longer find them.
        SendTrigger(PairPhase::Exit, former, other);
    }
}

}  // namespace Physics
