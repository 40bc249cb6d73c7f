/*
 * Builds the benchmark's ground, boxes and vehicles straight on Bullet and advances them one fixed
 * step per call. The constructor makes the collision and solver parts first, because the world
 * keeps bare pointers to them, then adds bodies through one helper and hangs each vehicle on its
 * chassis as a world action. The vectors own shapes, bodies and vehicles; the world only refers to
 * them.
 */
#include "bench/physics_step/BareBulletWorld.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include "bench/physics_step/Scene.h"

using namespace PhysicsStepScene;

namespace {
btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
}  // namespace

BareBulletWorld::BareBulletWorld() {
    configuration = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(configuration.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                      configuration.get());
    world->setGravity(btVector3(0, -9.81f, 0));

    // Mass 0 makes a static body in Bullet, so its inertia stays zero. The returned pointer stays
    // valid while `bodies` grows, since only the owning pointers move.
    auto body = [this](btCollisionShape* shape, float mass, Vector3 position) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(Bt(position));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return bodies.back().get();
    };
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100)));
    body(shapes.back().get(), 0, {0, -0.5f, 0});
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f) * BoxSize));
    btCollisionShape* boxShape = shapes.back().get();
    for (int i = 0; i < Boxes; ++i) boxes.push_back(body(boxShape, BoxMass, BoxPosition(i)));

    raycaster = std::make_unique<btDefaultVehicleRaycaster>(world.get());
    shapes.push_back(std::make_unique<btBoxShape>(Bt(ChassisSize * 0.5f)));
    btCollisionShape* chassisShape = shapes.back().get();
    btRaycastVehicle::btVehicleTuning tuning;
    // With a quarter of the chassis on each wheel, 35000 / 375 gives about 93.3 here and the
    // damper's 4500 / 375 gives 12.
    tuning.m_suspensionStiffness = Spring / (ChassisMass / 4.0f);  // Bullet's stiffness is per unit mass
    tuning.m_suspensionDamping = Damper / (ChassisMass / 4.0f);
    tuning.m_suspensionCompression = tuning.m_suspensionDamping;
    tuning.m_maxSuspensionTravelCm = SuspensionTravel * 100.0f;
    for (int i = 0; i < Vehicles; ++i) {
        btRigidBody* chassis = body(chassisShape, ChassisMass, VehiclePosition(i));
        // The chassis never falls asleep, so resting runs simulate the vehicles too.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (int w = 0; w < 4; ++w)
            vehicle->addWheel(Bt(WheelPoint(w)), btVector3(0, -1, 0), btVector3(-1, 0, 0), SuspensionTravel,
                              WheelRadius, tuning, w < 2);
        world->addAction(vehicle.get());
        vehicles.push_back(std::move(vehicle));
    }
}

BareBulletWorld::~BareBulletWorld() {
    // Members are destroyed in reverse order of declaration, vehicles and bodies before the world,
    // so the world must let go of them first.
    for (auto& vehicle : vehicles) world->removeAction(vehicle.get());
    for (auto& b : bodies) world->removeRigidBody(b.get());
}

void BareBulletWorld::Step() {
    // With zero substeps Bullet advances by exactly the given time in a single step, without
    // accumulating or interpolating.
    world->stepSimulation(StepSeconds, 0, StepSeconds);
}

void BareBulletWorld::WakeBoxes() {
    for (btRigidBody* box : boxes) box->activate(true);
}

int BareBulletWorld::BoxesAsleep() const {
    int asleep = 0;
    for (const btRigidBody* box : boxes) asleep += box->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
    return asleep;
}
