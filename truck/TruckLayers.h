#pragma once

namespace Orvex {

// The layers the truck's objects use, numbered once.
struct TruckLayers {
    static constexpr int Default = 0;
    static constexpr int IgnoreRaycast = 2;  // the truck's own colliders during camera rays
    static constexpr int Vehicles = 8;       // the player truck's body and its shadow casters
    static constexpr const char* VehiclesName = "Vehicles";
};

}  // namespace Orvex
