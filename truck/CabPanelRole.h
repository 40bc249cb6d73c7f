#pragma once

namespace Orvex {

// What the truck assembly writes on the cab control panel (the component on "UI/Controller"); the
// driving controls implement it. Absent until then: the assembly's panel step writes nothing.
class CabPanelRole {
public:
    virtual ~CabPanelRole() = default;
    float truckHp = 0.0f;     // engine power the panel shows
    bool hasRetarder = true;  // cleared for a gearbox without retarder
};

}  // namespace Orvex
