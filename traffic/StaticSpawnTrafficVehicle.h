#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "traffic/TrafficEnums.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class StaticVehicleSpawn;

// A place in a road chunk or sector where a parked (or crashed) traffic vehicle stands: it spawns
// one when it starts and on Refresh, the vehicle a child of it at its own pose, and releases it
// when replaced or destroyed. At most one vehicle stands at a spawner.
class StaticSpawnTrafficVehicle : public Behaviour {
public:
    enum class VehicleType { Random = 0, Truck = 1, Trailer = 2 };

    StaticSpawnTrafficVehicle() { SetFrameSteps(FrameSteps::None); }

    TrafficEnums::VehicleCategory vehicleCategory = TrafficEnums::VehicleCategory(0);
    VehicleType vehicleType = VehicleType::Random;
    bool crashed = false;
    bool allowNightLights = false;

    // Releases the vehicle standing here, then spawns a new one.
    void Refresh();
    // The vehicle standing here; empty while none does.
    Ref<GameObject> vehicle() const { return _cache; }

    static void Reflect(TypeBuilder<StaticSpawnTrafficVehicle>& type);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Coroutine Replace();
    void Spawn(int generation);
    void Adopt(Ref<GameObject> spawned);

    Ref<GameObject> _cache;
    // Counts the replacements asked for: a spawn that arrives for an older one is released.
    int generation = 0;
};

}  // namespace Orvex
