// Budget: hashing the 11 rigid-body and 12 spline-follower members of an object by name, through the
// member caches, costs under 400 ns per object and within 3x of reading the same members directly
// (release build, median of five), so a synchronisation step over 500 such objects stays near
// 0.2 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/transport/MultiPlayerTables.h"

using namespace Orvex::MP;

namespace {

constexpr int Objects = 500;

// Index i in both vectors refers to components of the same object, which lets the loops hash a
// body and its follower together.
struct Scene {
    std::vector<Ref<Physics::Rigidbody>> bodies;
    std::vector<Ref<Splines::SplineFollower>> followers;
};

// Built on first use and then shared by both benchmarks, including their repeated calls, so setup
// happens once. The benchmarks must only read from it, and the engine must not be reset between
// them.
Scene& Objects500() {
    static Scene scene = [] {
        Engine::Reset();
        TypeRegistry::Global().Use(Physics::RegisterPhysicsTypes);
        TypeRegistry::Global().Use(Splines::RegisterSplineTypes);
        // One spline serves all followers. It gets no control points, since the hashes use only
        // the identity of its object.
        Ref<Splines::Spline> spline = GameObject::Create("Road")->AddComponent<Splines::Spline>();
        Scene s;
        for (int i = 0; i < Objects; ++i) {
            Ref<GameObject> object = GameObject::Create("Car" + std::to_string(i));
            Ref<Physics::Rigidbody> body = object->AddComponent<Physics::Rigidbody>();
            // Mass, velocity and speed vary with the index, so the objects do not all hash the
            // same values.
            body->SetMass(1000.0f + static_cast<float>(i));
            body->SetVelocity({static_cast<float>(i % 7), 0.5f, 1.0f});
            Ref<Splines::SplineFollower> follower = object->AddComponent<Splines::SplineFollower>();
            follower->SetSpline(spline);
            follower->SetSpeed(static_cast<float>(i % 13));
            s.bodies.push_back(body);
            s.followers.push_back(follower);
        }
        return s;
    }();
    return scene;
}

// The library multiplies the value by the iteration count and divides it by the time, and the
// inversion then gives nanoseconds per object. A pass of 100 µs over 500 objects yields 200.
void PerObject(benchmark::State& state) {
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(Objects) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MemberHashesByName(benchmark::State& state) {
    Scene& scene = Objects500();
    // Lives outside the timed loop, so whatever it caches during the first pass serves all later
    // ones.
    MemberAccess access;
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < Objects; ++i) {
            Physics::Rigidbody& body = *scene.bodies[i].Get();
            Splines::SplineFollower& follower = *scene.followers[i].Get();
            // The tables decide which members are hashed; the command half of each entry goes
            // unused. A member added to either table raises the cost here, and the direct version
            // needs it as well to remain comparable.
            for (const auto& [command, member] : MultiPlayerTables::instanceList_SyncRigidbody_Fields)
                sum += access.ReadPropertyHashCode(body, member);
            for (const auto& [command, member] : MultiPlayerTables::instanceList_SyncSplineController_Fields)
                sum += access.ReadPropertyHashCode(follower, member);
        }
        // Using the total keeps the compiler from discarding the hashing.
        benchmark::DoNotOptimize(sum);
    }
    PerObject(state);
}
BENCHMARK(BM_MemberHashesByName);

// The same 23 members read through their typed getters and hashed alike.
void BM_MemberHashesDirect(benchmark::State& state) {
    Scene& scene = Objects500();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int i = 0; i < Objects; ++i) {
            const Physics::Rigidbody& b = *scene.bodies[i].Get();
            const Splines::SplineFollower& f = *scene.followers[i].Get();
            // The 11 rigid-body members, each passed to the hash function for its type.
            sum += SyncHash::Float(b.mass()) + SyncHash::Float(b.drag()) + SyncHash::Float(b.angularDrag()) +
                   SyncHash::Member(b.inertiaTensor()) + SyncHash::Member(b.inertiaTensorRotation()) +
                   SyncHash::Member(b.velocity()) + SyncHash::Member(b.angularVelocity()) +
                   SyncHash::Bool(b.automaticCenterOfMass()) + SyncHash::Bool(b.automaticInertiaTensor()) +
                   SyncHash::Bool(b.useGravity()) + SyncHash::Bool(b.isKinematic());
            // The spline is a reference, so it is represented by the instance id of the object
            // that owns it, or by 0 when there is none. Every follower here has one, so the id
            // path is the one measured.
            const Ref<Splines::Spline> spline = f.spline();
            const Ref<GameObject> owner = spline ? spline->gameObject() : Ref<GameObject>();
            // The spline's id and the 11 values after it make up the 12 follower members.
            sum += (owner ? owner->GetInstanceID() : 0) + SyncHash::Bool(f.useCache()) +
                   SyncHash::Float(f.relativePosition()) + SyncHash::Float(f.absolutePosition()) +
                   SyncHash::Float(f.speed()) + SyncHash::Bool(f.playAutomatically()) +
                   SyncHash::Bool(f.ignoreDirection()) + SyncHash::Float(f.directionDampingTime()) +
                   SyncHash::Float(f.upDampingTime()) + SyncHash::Float(f.offsetAngle()) +
                   SyncHash::Float(f.offsetRadius()) + SyncHash::Bool(f.offsetCompensation());
        }
        benchmark::DoNotOptimize(sum);
    }
    PerObject(state);
}
BENCHMARK(BM_MemberHashesDirect);

}  // namespace


