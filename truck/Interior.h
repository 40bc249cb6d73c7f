#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Material;

namespace Orvex {

// The cab interior of a truck (child "Interior"): its model identity and side-window placements.
// Besides what the truck assembly writes: the cab panel's handbrake and engine state, and the
// dashboard's material values.
class Interior : public Behaviour {
public:
    std::string brand;
    std::string model;
    int modelYear = 0;
    Vector2 windowSidePosition;     // set on the template
    Vector2 windowSidePositionExt;  // set on the template; shifted with the cabin by the assembly
    bool handbrakePressed = false;
    float handBrakePos = 0.0f;
    bool engineStarted = false;

    // Sets a float of the dashboard's material (the renderer under "Dashboard", found on first
    // use; nothing without one). "EngineIntensity" also shows or hides "Dashboard/Canvas".
    void SetDashboardMaterial(const std::string& name, float value);

    static void Reflect(TypeBuilder<Interior>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    Ref<Material> dashboard;
};

}  // namespace Orvex
