// One fixed step of the rig's truck and trailer (18 t and 22 t, ten wheels, the coupling joint):
// - VehicleStep: a frame of one fixed step through the engine with the vehicle layer at work, the
//   truck circling at 30 km/h so it stays on the ground for any number of steps;
// - BodiesStep: the same frame with the vehicles and wheels switched off and gravity off, the two
//   bodies gliding on their joint: what the engine's physics costs without the vehicle layer;
// - BareBulletStep: Bullet alone, two boxes of the same masses and sizes on a 6-DoF joint.
// The vehicle layer's cost is VehicleStep minus BodiesStep.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "app/vehiclelab/DriveRig.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/RegisterVehicleTypes.h"
#include "engine/vehicle/SpeedControl.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleWheel.h"

namespace {

constexpr float Step = 0.02f;

VehicleLab::DriveRig FreshRig() {
    Engine::Reset();
    Debug::SetEnabled(false);
    TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    return VehicleLab::DriveRig::Build(true);
}

void VehicleStep(benchmark::State& state) {
    VehicleLab::DriveRig rig = FreshRig();
    VehiclePhysics::Vehicle& truck = *rig.truck.vehicle;
    truck.StartEngine();
    for (int i = 0; i < 150; ++i) Engine::Tick(Step);
    (void)truck.speedControl().SetCruiseSpeed(30.0f / 3.6f);
    truck.speedControl().SetCruiseControl(true);
    truck.bus().Set(VehiclePhysics::Bus::InputChannel, VehiclePhysics::Bus::Input::AutomaticGear,
                    VehiclePhysics::Bus::AutomaticGearValue::Drive);
    (void)rig.truck.input->SetExternalSteer(0.2f);
    for (int i = 0; i < 1500; ++i) Engine::Tick(Step);  // up to speed on the circle
    for (auto _ : state) Engine::Tick(Step);
    state.counters["kph"] = truck.telemetry().speedInKph;
    Engine::Reset();
}

void BodiesStep(benchmark::State& state) {
    VehicleLab::DriveRig rig = FreshRig();
    (void)Physics::SetGravity({0.0f, 0.0f, 0.0f});
    for (VehicleLab::RigVehicle* v : {&rig.truck, &rig.trailer}) {
        v->vehicle->SetEnabled(false);
        for (const auto& wheel : v->wheels) wheel->SetEnabled(false);
        (void)v->body->SetVelocity({0.0f, 0.0f, 8.0f});
    }
    for (int i = 0; i < 10; ++i) Engine::Tick(Step);
    for (auto _ : state) Engine::Tick(Step);
    Engine::Reset();
}

void BareBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0, 0, 0));
    btBoxShape truckShape(btVector3(1.2f, 0.4f, 3.25f));
    btBoxShape trailerShape(btVector3(1.25f, 0.75f, 6.0f));
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto body = [&](btCollisionShape& shape, float mass, btVector3 at) {
        btVector3 inertia;
        shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        bodies.back()->setLinearVelocity(btVector3(0, 0, 8));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    btRigidBody* truck = body(truckShape, 18000.0f, btVector3(0, 1.0f, 0));
    btRigidBody* trailer = body(trailerShape, 22000.0f, btVector3(0, 2.2f, -7.5f));
    btTransform inTruck(btQuaternion::getIdentity(), btVector3(0, 0.45f, -1.5f));
    btTransform inTrailer(btQuaternion::getIdentity(), btVector3(0, -0.75f, 6.0f));
    btGeneric6DofSpring2Constraint joint(*truck, *trailer, inTruck, inTrailer);
    for (int axis = 0; axis < 3; ++axis) joint.setLimit(axis, 0, 0);
    joint.setLimit(3, -0.35f, 0.35f);
    joint.setLimit(4, 1, -1);
    joint.setLimit(5, 1, -1);
    world.addConstraint(&joint, true);
    for (auto _ : state) world.stepSimulation(Step, 0, Step);
    world.removeConstraint(&joint);
    for (auto& b : bodies) world.removeRigidBody(b.get());
}

}  // namespace

BENCHMARK(VehicleStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BodiesStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareBulletStep)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
