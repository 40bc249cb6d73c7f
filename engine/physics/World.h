#pragma once
// The process's physics world: Bullet's objects, the settings behind the Physics functions, the
// components stepped each fixed step and the trigger and contact pairs. Internal to
// engine/physics; game code uses Physics.h and the components.
//
// The world is made on first use and registers two engine hooks once: the physics step (run by
// the frame loop after FixedUpdate, before routines waiting for the fixed step) and the reset
// (run by Engine::Reset after every object is destroyed, so it finds the world empty and puts the
// settings back to their defaults).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/physics/ListenerCache.h"
#include "engine/physics/PairTable.h"
#include "engine/scene/Ref.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace Physics {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

class World {
public:
    static World& Get();
    btDiscreteDynamicsWorld& Dynamics() { return *dynamics; }

    // Settings behind the Physics functions.
    Vector3 gravity = {0.0f, -9.81f, 0.0f};
    bool autoSyncTransforms = false;
    bool queriesHitTriggers = true;
    int scriptModeCount = 0;
    std::uint64_t scriptModeEpoch = 1;  // guards from before a reset do not release newer counts
    // Bit b of row a set: layers a and b collide.
    std::array<std::uint32_t, 32> layerMatrix{};
    void ApplyGravity();
    // Re-runs the pair filter on every object (after a change of the layer collision matrix).
    void RefreshAllFilters();

    // Components that take part in each step; each adds itself while it is in the world.
    void Track(Rigidbody& body);
    void Untrack(Rigidbody& body);
    void Track(Collider& collider);  // static colliders and triggers (own Bullet object)
    void Untrack(Collider& collider);
    void Track(WheelCollider& wheel);
    void Untrack(WheelCollider& wheel);
    void Track(Joint& joint);
    void Untrack(Joint& joint);

    // One physics step of `dt` seconds, with its callbacks (nothing in script mode).
    void Step(float dt);
    // Brings every Bullet pose up to date with the transforms (without stepping).
    void SyncTransforms();
    // Before a query: pending shape changes always, transforms when autoSyncTransforms is on.
    void PrepareQuery();

    // The collider a Bullet object (and, in a compound, its child) stands for.
    static Ref<Collider> LeafCollider(const btCollisionObject* object, int childIndex);
    // A collider leaves the world: its open trigger pairs exit now and its contacts are dropped.
    // `formerBody` is the body the collider belonged to until now (it has already let go of it):
    // a body on another object stays and hears the exits of its collider's pairs.
    void ForgetPairs(const Collider& collider, Rigidbody* formerBody = nullptr);
    // Wakes the bodies touching a collider that moved or changed under them.
    void WakeTouching(const Collider& collider);

    // Whether two objects may touch at all (layers, kinds, bodies); the broadphase filter.
    static bool MayPair(const btCollisionObject* a, const btCollisionObject* b);

    // Who hears one side of a pair: the behaviours of the collider's object and, when the
    // collider is part of a body on another object, of the body's object.
    struct Side {
        ListenerCache::List own;
        ListenerCache::List body;
        bool Empty() const { return (!own || own->empty()) && (!body || body->empty()); }
    };
    static Side ListenersOf(const Ref<Collider>& collider);

private:
    World();
    static bool Awake(const Collider* collider);
    // Both sides asleep (or static): Bullet left the pair alone this step, and it still touches.
    static bool Resting(const PairRecord& record);
    void Reset();
    void CollectPairs();
    void DispatchPairs();
    template <class T>
    static void Remove(std::vector<Ref<T>>& list, int& slot);

    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btOverlapFilterCallback> filter;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;

    std::vector<Ref<Rigidbody>> bodies;
    std::vector<Ref<Collider>> colliders;
    std::vector<Ref<WheelCollider>> wheels;
    std::vector<Ref<Joint>> joints;
    PairTable triggers;
    PairTable contacts;
    std::uint64_t stepCount = 0;
    bool paused = false;            // the last fixed step was skipped in script mode
    std::vector<PairEvent> events;  // this step's, reused between steps
};

}  // namespace Physics
