/*
 * Registers the orientation mark as a named field on the Behaviour base.
 */
#include "foundation/ResponsiveObject.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void ResponsiveObject::Reflect(TypeBuilder<ResponsiveObject>& type) {
    type.Base<Behaviour>().Field("orientation", &ResponsiveObject::orientation);
}

}  // namespace Orvex
