#pragma once
#include "foundation/UIWindowOrientation.h"

namespace Orvex {

// The stored orientation and resolution settings, checked: they come from a file the player can
// edit, and a bad value must neither hide every window nor ask the screen for 0 x 0 pixels.
class OrientationSettings {
public:
    // Prefs::Orientation(); a number other than 0, 1 or 2 reads as Portrait with one logged error.
    // 0 (Undefined) is kept: it shows no views, as a stored "no orientation" does.
    static UIWindowOrientation StoredOrientation();
    // Prefs::Resolution(); a value that is not a finite number above 0 reads as 0.75 with one
    // logged error.
    static float StoredResolution();

    static constexpr float DefaultResolution = 0.75f;
};

}  // namespace Orvex
