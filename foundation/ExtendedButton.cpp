/*
 * Registers the button marker and its image reference with reflection, on top of Behaviour.
 */
#include "foundation/ExtendedButton.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace Orvex {

void ExtendedButton::Reflect(TypeBuilder<ExtendedButton>& type) {
    type.Base<Behaviour>().Field("centerObject", &ExtendedButton::centerObject);
}

}  // namespace Orvex
