/*
 * Registers the marker class with reflection on top of Behaviour.
 */
#include "foundation/ConsentButton.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void ConsentButton::Reflect(TypeBuilder<ConsentButton>& type) {
    type.Base<Behaviour>();
}

}  // namespace Orvex
