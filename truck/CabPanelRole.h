#pragma once
#include <cstdint>

#include "engine/scene/Ref.h"

class GameObject;

namespace Orvex {

// What the truck assembly and a coupled trailer write on the cab control panel (the component on
// "UI/Controller"); the driving controls implement it. Absent until then: the assembly's panel step writes
// nothing.
class CabPanelRole {
public:
    virtual ~CabPanelRole() = default;
    float truckHp = 0.0f;          // engine power the panel shows
    bool hasRetarder = true;       // cleared for a gearbox without retarder
    std::uint8_t lightStatus = 0;  // light mode: 0 off, 1 low beam, 2 high beam
    bool isInterior = false;       // the camera is in the cab: the headlights shine stronger
    bool flashingLights = false;   // a headlight flash is switching the lights
    // A coupled trailer's lamps, shown and hidden with the truck's brake, reverse and indicators.
    Ref<GameObject> trailerBrakeProjector;
    Ref<GameObject> trailerReverseProjector;
    Ref<GameObject> trailerIndicatorLeftProjector;
    Ref<GameObject> trailerIndicatorRightProjector;

    // The click every control of the panel plays (the truck's light switch plays it too).
    virtual void PlayClick() {}
};

}  // namespace Orvex
