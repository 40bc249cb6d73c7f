/*
 * Tells whether a control fits a stored orientation and control scheme.
 */
#include "driving/ControlElement.h"

#include <algorithm>

#include "engine/scene/Reflection.h"

namespace Orvex {

// Both conditions must hold, and an empty allowedControls list matches no scheme, so leaving it
// empty keeps the element out.
bool ControlElement::Matches(int storedOrientation, Enums::Control control) const {
    return int(orientation) == storedOrientation &&
           std::find(allowedControls.begin(), allowedControls.end(), control) != allowedControls.end();
}

void ControlElement::Reflect(TypeBuilder<ControlElement>& type) {
    type.Base<Behaviour>()
        .Field("orientation", &ControlElement::orientation)
        .Field("allowedControls", &ControlElement::allowedControls);
}

}  // namespace Orvex
