#pragma once
#include <string>

#include "engine/scene/Ref.h"

class Transform;

namespace Orvex {

class CabPanelRole;
class SkyLightsRole;

// The scene objects the truck assembly finds by name, each empty when absent.
class TruckScene {
public:
    static constexpr const char* Welcome = "Welcome";  // the showroom
    static constexpr const char* Main = "Main";        // bar lamps, beacons and air horn
    static constexpr const char* World = "World";

    static std::string ActiveSceneName();
    // "Misc/Other/Probes/Reflection" or "Misc/Other/Probes/NoReflection".
    static Ref<Transform> ProbeAnchor(bool reflection);
    // The cab control panel on "UI/Controller".
    static Ref<CabPanelRole> Panel();
    // The sky of the game manager (GameManager.skyValues) when it takes the truck's lamps.
    static Ref<SkyLightsRole> Sky();
};

}  // namespace Orvex
