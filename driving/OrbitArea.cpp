/*
 * Registers SetPressed by name, beside the pointer handlers that call it directly.
 */
#include "driving/OrbitArea.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void OrbitArea::Reflect(TypeBuilder<OrbitArea>& type) {
    type.Base<Behaviour>().Method("SetPressed", &OrbitArea::SetPressed);
}

}  // namespace Orvex
