#include "ProbeDrive.h"

#include <algorithm>
#include <cmath>

#include "WorldRun.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/BaseManager.h"
#include "world/ChunkController.h"
#include "world/WorldManager.h"

using Orvex::WorldManager;

ProbeDrive::ProbeDrive(WorldRun& run, const char* tag, Vector3 at) : run(run) {
    truck = GameObject::Create(tag == std::string(PlayerTag) ? "Probe" : "Other Probe");
    truck->SetTag(tag);
    truck->SetLayer(VehicleLayer);
    const Ref<Physics::Rigidbody> body = truck->AddComponent<Physics::Rigidbody>();
    // Kinematic, so forces do not move the body; its motion comes from the positions Drive sets.
    body->SetIsKinematic(true);
    const Ref<Physics::BoxCollider> box = truck->AddComponent<Physics::BoxCollider>();
    box->SetSize(Vector3(2.5f, 3.5f, 12.0f));
    // Half the height of 3.5, so the box reaches from 0 to 3.5 above the object's origin.
    box->SetCenter(Vector3(0.0f, 1.75f, 0.0f));
    truck->transform()->SetPosition(at);
    // Facing the way out of the first chunk.
    if (const Ref<WorldManager> manager = WorldManager::Instance();
        manager && !manager->realtimeChunkData.empty() && manager->realtimeChunkData.front().controller) {
        Vector3 ahead = manager->realtimeChunkData.front().controller->exit()->position() - at;
        // Levels the direction so the probe does not pitch. The length test below skips a
        // direction too short to give a heading.
        ahead.y = 0.0f;
        if (ahead.Magnitude() > 0.01f) truck->transform()->SetRotation(Quaternion::LookRotation(ahead));
    }
}

// Tries the active base's "Dealer" spawn point, then the entry of the first record, then the
// origin. A dealer without a spawn point falls through to the entry.
Vector3 ProbeDrive::DealerPosition() {
    const Ref<WorldManager> manager = WorldManager::Instance();
    if (!manager) return Vector3::zero;
    if (manager->activeBaseManager) {
        const Orvex::BaseManager::BaseTarget* dealer = manager->activeBaseManager->FindTarget("Dealer");
        if (dealer != nullptr && dealer->vehicleSpawnPoint) return dealer->vehicleSpawnPoint->position();
    }
    if (!manager->realtimeChunkData.empty() && manager->realtimeChunkData.front().controller)
        return manager->realtimeChunkData.front().controller->entry()->position();
    return Vector3::zero;
}

Vector3 ProbeDrive::position() const {
    return truck ? truck->transform()->position() : Vector3::zero;
}

bool ProbeDrive::Drive(double metres, double kmh) {
    // Distance per frame in metres: 90 km/h is 25 m/s, times the length of a frame.
    const float perFrame = static_cast<float>(kmh / 3.6) * WorldRun::FrameSeconds;
    double left = metres;
    float waited = 0.0f;
    while (left > 0.0) {
        const Ref<WorldManager> manager = WorldManager::Instance();
        if (!manager || manager->realtimeChunkData.empty() || !truck)
            return run.Fail("there is no chain to drive");
        const auto& records = manager->realtimeChunkData;
        // The empty chain was turned away above, so size() - 1 cannot wrap around.
        record = std::min(record, records.size() - 1);  // a reset keeps only the last record
        float budget = static_cast<float>(std::min<double>(perFrame, left));
        bool waiting = false;
        // One frame's budget may span several chunks: with 0.5 m to go and the exit 0.2 m away,
        // the probe lands on the exit and spends the other 0.3 m towards the next one.
        while (budget > 0.0f) {
            const Ref<Orvex::ChunkController> chunk = records[record].controller;
            const bool last = record + 1 >= records.size();
            if (!chunk) {  // released behind the probe: on to the next one
                if (last) {
                    waiting = true;
                    break;
                }
                ++record;
                continue;
            }
            const Vector3 at = truck->transform()->position();
            // The path is a straight line to the exit, height included; only the heading is
            // levelled.
            Vector3 toExit = chunk->exit()->position() - at;
            const float distance = toExit.Magnitude();
            Vector3 flat(toExit.x, 0.0f, toExit.z);
            if (flat.Magnitude() > 0.01f) truck->transform()->SetRotation(Quaternion::LookRotation(flat));
            if (distance > budget) {
                // Here distance is greater than budget, which is above zero, so the division is
                // sound.
                truck->transform()->SetPosition(at + toExit * (budget / distance));
                left -= budget;
                budget = 0.0f;
                break;
            }
            truck->transform()->SetPosition(chunk->exit()->position());
            left -= distance;
            budget -= distance;
            // At the end of the chain the probe stays on the exit. Later frames find a distance of
            // about 0 and wait again, until a new record lets the index move on.
            if (last) {
                waiting = true;
                break;
            }
            ++record;
        }
        // Counts waiting without a break: a frame that is not spent waiting sets it back to 0.
        // Distance left does not shrink while the probe stands still, so this limit is what ends
        // the loop.
        waited = waiting ? waited + WorldRun::FrameSeconds : 0.0f;
        if (waited >= PatienceSeconds) {
            run.Print("stopped at record " + std::to_string(record + 1));
            return true;
        }
        run.Tick();
    }
    return true;
}
