/*
 * Picks a random vehicle of a category and kind from the catalogue and loads it asynchronously as
 * a parked vehicle. The caller gets a spawn handle at once; the outcome is reported through it,
 * either immediately when the request cannot be met or from the callback when loading ends. In
 * that callback the vehicle is made static before the handle passes it on. The rest turns enum
 * values into names for the error messages and registers the fields for reflection.
 */
#include "traffic/TrafficVehiclesBuilder.h"

#include <algorithm>
#include <typeindex>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {
namespace {

// Falls back to the number when the enum or the value is not registered, so an error message can
// still be written.
template <class E>
std::string MemberName(E value) {
    if (const EnumInfo* info = TypeRegistry::Global().FindEnum(std::type_index(typeid(E))))
        if (const EnumInfo::Member* member = info->Find(std::int64_t(value))) return member->name;
    return std::to_string(int(value));
}

}  // namespace

StaticVehicleSpawn TrafficVehiclesBuilder::AddStaticTrafficVehicle(
    TrafficEnums::VehicleCategory category, StaticSpawnTrafficVehicle::VehicleType type,
    bool destroyComponents, bool crashed, bool allowNightLights) {
    using VehicleType = StaticSpawnTrafficVehicle::VehicleType;
    StaticVehicleSpawn spawn;
    // Logs and reports the same text in one step, then returns the handle, so each early exit
    // below is a single return.
    const auto fail = [&spawn](const std::string& why) {
        Log::Error("Traffic", why);
        spawn.Fail(why);
        return spawn;
    };
    const std::vector<BuildedAsset>* assets = buildedAssets.Find(category);
    if (assets == nullptr)
        return fail("Category \"" + MemberName(category) + "\" not found for traffic vehicle spawning");
    // Works on a copy, because the filters below erase entries and the catalogue must keep them.
    // The member is overwritten by each request that finds its category.
    _assetsForCategory = *assets;
    // Only Truck and Trailer narrow the list; another type picks from vehicles and trailers alike.
    if (type == VehicleType::Truck)
        std::erase_if(_assetsForCategory, [](const BuildedAsset& a) { return a.isTrailer; });
    if (type == VehicleType::Trailer)
        std::erase_if(_assetsForCategory, [](const BuildedAsset& a) { return !a.isTrailer; });
    if (_assetsForCategory.empty())
        return fail("No traffic vehicle of the type " + MemberName(type) + " in the category \"" +
                    MemberName(category) + "\" for traffic vehicle spawning");
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    if (!manager || !manager->trafficPoolContainer)
        return fail("No traffic manager to hold a parked traffic vehicle");
    // The list is not empty here, and the upper bound counts as excluded: three assets give the
    // indices 0 to 2.
    const AssetReference chosen =
        _assetsForCategory[std::size_t(Random::Range(0, int(_assetsForCategory.size())))].assetReference;
    const InstantiateOperation load = chosen.InstantiateAsync(manager->trafficPoolContainer->transform());
    // Made static while still inside the inactive container: its set-up then runs as a parked
    // vehicle's when it first becomes active.
    load.OnCompleted([spawn, destroyComponents, crashed, allowNightLights,
                      name = chosen.Path().value_or(chosen.AssetGUID())](const InstantiateOperation& done) {
        const Ref<GameObject> vehicle = done.Result();
        const Ref<TrafficVehicleAI> driver =
            vehicle ? vehicle->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
        // Reached both when nothing was loaded and when the loaded object has no driver on it.
        if (!driver) {
            // The instance goes back to the asset system first; it is destroyed directly only if
            // that system does not track it, so no unusable vehicle stays in the container.
            if (vehicle && AssetSystem::ReleaseInstance(vehicle) == ReleaseResult::NotTracked)
                Object::Destroy(vehicle);
            const std::string why = "The traffic vehicle \"" + name + "\" could not be spawned parked";
            Log::Error("Traffic", why);
            spawn.Fail(why);
            return;
        }
        driver->MakeStatic(destroyComponents, true);
        // MakeStatic leaves the crash effect alone, so it can be shown whether the other parts
        // were destroyed or disabled.
        if (crashed && driver->crashEffect) driver->crashEffect->gameObject()->SetActive(true);
        driver->aiLights.disallowNightLights = !allowNightLights;
        spawn.Succeed(vehicle);
    });
    return spawn;
}

void TrafficVehiclesBuilder::BuildedAsset::Reflect(TypeBuilder<BuildedAsset>& type) {
    type.Field("assetReference", &BuildedAsset::assetReference).Field("isTrailer", &BuildedAsset::isTrailer);
}

// The two private members are not registered: they hold working data that the calls fill in again.
void TrafficVehiclesBuilder::Reflect(TypeBuilder<TrafficVehiclesBuilder>& type) {
    using T = TrafficVehiclesBuilder;
    type.Base<Behaviour>()
        .Field("importPath", &T::importPath)
        .Field("exportPath", &T::exportPath)
        .Field("trafficSensors", &T::trafficSensors)
        .Field("sideSensorOffsetMultiplier", &T::sideSensorOffsetMultiplier)
        .Field("trafficAudios", &T::trafficAudios)
        .Field("audioMixerGroup", &T::audioMixerGroup)
        .Field("trafficStats", &T::trafficStats)
        .Field("crashVFX", &T::crashVFX)
        .Field("onBuildFinished", &T::onBuildFinished)
        .Field("drivers", &T::drivers)
        .Field("prebuildedAssets", &T::prebuildedAssets)
        .Field("buildedAssets", &T::buildedAssets)
        .Field("buildedDriverAssets", &T::buildedDriverAssets);
}

}  // namespace Orvex
