#include "traffic/StaticSpawnTrafficVehicle.h"

#include "engine/assets/AssetSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "traffic/StaticVehicleSpawn.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace Orvex {
namespace {

// Releases an instance of the asset system, or destroys one it did not make.
ReleaseResult ReleaseOrDestroy(const Ref<GameObject>& instance) {
    const ReleaseResult result = AssetSystem::ReleaseInstance(instance);
    if (result == ReleaseResult::NotTracked && instance) Object::Destroy(instance);
    return result;
}

}  // namespace

void StaticSpawnTrafficVehicle::Start() {
    StartCoroutine(Replace());
}

void StaticSpawnTrafficVehicle::Refresh() {
    if (isActiveAndEnabled()) StartCoroutine(Replace());
}

// The vehicle standing here goes first ("not yet" asked again each frame, one the asset system
// did not make destroyed), so that two never stand at the spawner; only the newest replacement
// then spawns.
Coroutine StaticSpawnTrafficVehicle::Replace() {
    const int mine = ++generation;
    const Ref<GameObject> old = _cache;
    _cache = {};
    while (old && ReleaseOrDestroy(old) == ReleaseResult::NotYet) co_await NextFrame{};
    if (mine == generation) Spawn(mine);
}

// The result arrives through the spawn's own call, so that it is released when the spawner went
// or a newer replacement was asked for in the meantime.
void StaticSpawnTrafficVehicle::Spawn(int requested) {
    const Ref<TrafficVehiclesBuilder> builder = TrafficVehiclesBuilder::Instance();
    if (!builder) return;
    const StaticVehicleSpawn spawn =
        builder->AddStaticTrafficVehicle(vehicleCategory, vehicleType, true, crashed, allowNightLights);
    spawn.OnCompleted(
        [self = Ref<StaticSpawnTrafficVehicle>(this), requested](const StaticVehicleSpawn& done) {
            const Ref<GameObject> spawned = done.Result();
            if (!spawned) return;
            if (!self || self->generation != requested) {
                ReleaseOrDestroy(spawned);
                return;
            }
            self->Adopt(spawned);
        });
}

void StaticSpawnTrafficVehicle::Adopt(Ref<GameObject> spawned) {
    _cache = spawned;
    spawned->transform()->SetParent(transform(), true);
    spawned->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
}

void StaticSpawnTrafficVehicle::OnDestroy() {
    ++generation;  // a spawn still on its way is released when it arrives
    if (_cache) ReleaseOrDestroy(_cache);
    _cache = {};
}

void StaticSpawnTrafficVehicle::Reflect(TypeBuilder<StaticSpawnTrafficVehicle>& type) {
    using T = StaticSpawnTrafficVehicle;
    type.Base<Behaviour>()
        .Field("vehicleCategory", &T::vehicleCategory)
        .Field("vehicleType", &T::vehicleType)
        .Field("crashed", &T::crashed)
        .Field("allowNightLights", &T::allowNightLights);
}

}  // namespace Orvex
