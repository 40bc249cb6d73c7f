/*
 * Passes the snackbar calls of Utils on to Snackbar, which holds the queue, so callers need only
 * Utils.
 */
#include "engine/ui/Canvas.h"
#include "foundation/Snackbar.h"
#include "foundation/Utils.h"

namespace Orvex {

void Utils::ShowSnackbar(Ref<Behaviour> instance, Ref<Canvas> UICanvas, const std::string& text,
                         std::optional<Vector3> endPosition, std::string_view barColor,
                         std::string_view textColor, float upOrDownDistance, float lerpDuration,
                         float waitTime, float opacity) {
    (void)instance;  // bars run on the snackbar's own host (see Snackbar.h)
    // Only an absent position is replaced by the default; a given zero vector is used as it is.
    // The other values go through unchanged.
    Snackbar::Show(UICanvas, text, endPosition.value_or(Snackbar::defaultSnackbarPosition), barColor,
                   textColor, upOrDownDistance, lerpDuration, waitTime, opacity);
}

void Utils::Initialize() {
    Snackbar::Initialize();
}

}  // namespace Orvex
