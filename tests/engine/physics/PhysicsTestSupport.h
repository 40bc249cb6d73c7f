#pragma once
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "tests/support/EngineTestSupport.h"

class PhysicsProbe;

// A fresh engine per test with helpers to build boxes and run fixed steps.
class PhysicsTest : public EngineTest {
protected:
    enum class Kind { Static, Kinematic, Dynamic };

    // Tearing the scene down raises exits; a test's own log may be gone by then.
    void TearDown() override;

    // A box collider of `size` at `position`, with a body of the kind (none for Static).
    static Ref<GameObject> Box(const std::string& name, Vector3 position, Vector3 size, Kind kind,
                               bool trigger = false) {
        Ref<GameObject> object = GameObject::Create(name);
        object->transform()->SetPosition(position);
        if (kind != Kind::Static) {
            auto body = object->AddComponent<Physics::Rigidbody>();
            body->SetIsKinematic(kind == Kind::Kinematic);
        }
        auto box = object->AddComponent<Physics::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return object;
    }
    static Ref<GameObject> Ground(float halfSize = 50.0f) {
        return Box("Ground", {0.0f, -0.5f, 0.0f}, {halfSize * 2.0f, 1.0f, halfSize * 2.0f}, Kind::Static);
    }
    // Runs `steps` frames of one fixed step each.
    static void Steps(int steps) {
        for (int i = 0; i < steps; ++i) Engine::Tick(0.02f);
    }
};

// Writes "<object>.<callback>:<other object>" for each physics callback it receives.
class PhysicsProbe : public Behaviour {
public:
    std::vector<std::string>* log = nullptr;
    void OnTriggerEnter(Ref<Physics::Collider> other) override { Note("TriggerEnter", other); }
    void OnTriggerStay(Ref<Physics::Collider> other) override { Note("TriggerStay", other); }
    void OnTriggerExit(Ref<Physics::Collider> other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Physics::Collision& c) override {
        Note("CollisionEnter", c.collider);
        lastEnter = c;
    }
    void OnCollisionStay(const Physics::Collision& c) override { Note("CollisionStay", c.collider); }
    void OnCollisionExit(const Physics::Collision& c) override { Note("CollisionExit", c.collider); }

    Physics::Collision lastEnter;

private:
    void Note(const char* what, const Ref<Physics::Collider>& other) {
        if (log == nullptr) return;
        log->push_back(name() + "." + what + ":" + (other ? other->name() : std::string("(gone)")));
    }
};

inline void PhysicsTest::TearDown() {
    for (const Ref<PhysicsProbe>& probe : FindObjectsOfType<PhysicsProbe>(true)) probe->log = nullptr;
    EngineTest::TearDown();
}
