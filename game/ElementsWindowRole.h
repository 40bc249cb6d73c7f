#pragma once

namespace Orvex {

// The HUD elements window (the window "Elements"); the driving folder implements it.
class ElementsWindowRole {
public:
    virtual ~ElementsWindowRole() = default;
    static constexpr const char* WindowName = "Elements";
    // Shows or hides each HUD element for the current state (base or road).
    virtual void UpdateElementsVisibility() = 0;
};

}  // namespace Orvex
