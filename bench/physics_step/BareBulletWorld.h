#pragma once
#include <memory>
#include <vector>

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btRaycastVehicle;
class btRigidBody;
class btSequentialImpulseConstraintSolver;
struct btVehicleRaycaster;

// The benchmark's baseline: the scene of Scene.h in a Bullet world of its own, with Bullet's
// own ray-cast vehicles, stepped directly.
class BareBulletWorld {
public:
    BareBulletWorld();
    ~BareBulletWorld();
    void Step();
    void WakeBoxes();
    int BoxesAsleep() const;

private:
    std::unique_ptr<btDefaultCollisionConfiguration> configuration;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> boxes;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};
