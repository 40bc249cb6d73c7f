#pragma once
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "game/VehicleProperties.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The truck catalogue of the scene, in catalogue order; read-only at run time.
class VehicleDataManager : public Behaviour, public SceneSingleton<VehicleDataManager> {
public:
    std::vector<VehicleProperties> vehicleDatas;

    // The first record with the id, or null. Valid until the catalogue changes.
    const VehicleProperties* GetVehicleData(std::string_view vehicleID) const;

    static void Reflect(TypeBuilder<VehicleDataManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
