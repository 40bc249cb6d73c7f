/*
 * Reads and changes the settings of the single physics World, which holds all the state; the
 * functions here keep none. Script mode is a count of live guards paired with an epoch, so a guard
 * can tell whether the count it added to is still the current one. Setters that affect existing
 * objects write the World first and then tell it to apply the change.
 */
#include "engine/physics/Physics.h"
#include "engine/physics/ScriptModeGuardCount.h"

#include <btBulletDynamicsCommon.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Limits.h"
#include "engine/physics/World.h"

namespace Physics {

ScriptModeGuard::ScriptModeGuard() {
    World& world = World::Get();
    ++world.scriptModeCount;
    epoch = world.scriptModeEpoch;
}

ScriptModeGuard::~ScriptModeGuard() {
    Release();
}

// The count stays as it is, since one guard replaces another. Epoch 0 makes the destructor of the
// moved-from guard do nothing.
ScriptModeGuard::ScriptModeGuard(ScriptModeGuard&& other) noexcept : epoch(other.epoch) {
    other.epoch = 0;
}

ScriptModeGuard& ScriptModeGuard::operator=(ScriptModeGuard&& other) noexcept {
    if (this != &other) {
        // This guard's own hold must end before it takes over the other's, or the count would
        // never come back down.
        Release();
        epoch = other.epoch;
        other.epoch = 0;
    }
    return *this;
}

void ScriptModeGuard::Release() {
    if (epoch == 0) return;
    World& world = World::Get();
    // A guard from an earlier epoch was counted before the reset, so lowering the count now would
    // end the hold of a newer guard.
    if (epoch == world.scriptModeEpoch && world.scriptModeCount > 0) --world.scriptModeCount;
    epoch = 0;
}

SimulationMode simulationMode() {
    return World::Get().scriptModeCount > 0 ? SimulationMode::Script : SimulationMode::Automatic;
}

int ScriptModeGuardCount() {
    return World::Get().scriptModeCount;
}

Vector3 gravity() {
    return World::Get().gravity;
}

bool SetGravity(Vector3 value) {
    if (!Limits::Finite(value, 1000.0f, "Physics.gravity")) return false;
    World& world = World::Get();
    world.gravity = value;
    world.ApplyGravity();
    return true;
}

bool autoSyncTransforms() {
    return World::Get().autoSyncTransforms;
}
void SetAutoSyncTransforms(bool value) {
    World::Get().autoSyncTransforms = value;
}
bool queriesHitTriggers() {
    return World::Get().queriesHitTriggers;
}
void SetQueriesHitTriggers(bool value) {
    World::Get().queriesHitTriggers = value;
}

void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics", "IgnoreLayerCollision: layers " + std::to_string(layer1) + " and " +
                                  std::to_string(layer2) + " must be in 0..31");
        return;
    }
    World& world = World::Get();
    // Bit b of row a is set when the two layers collide. Both rows are written to keep the matrix
    // symmetric: ignoring 2 and 5 clears bit 5 of row 2 and bit 2 of row 5.
    auto set = [&](int a, int b) {
        if (ignore)
            world.layerMatrix[std::size_t(a)] &= ~(1u << b);
        else
            world.layerMatrix[std::size_t(a)] |= 1u << b;
    };
    set(layer1, layer2);
    set(layer2, layer1);
    world.RefreshAllFilters();
}

bool GetIgnoreLayerCollision(int layer1, int layer2) {
    // Layers out of range are answered with false and, unlike in the setter, without a log entry.
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (World::Get().layerMatrix[std::size_t(layer1)] & (1u << layer2)) == 0;
}

void SyncTransforms() {
    World& world = World::Get();
    world.PrepareQuery();
    world.SyncTransforms();
}

}  // namespace Physics
