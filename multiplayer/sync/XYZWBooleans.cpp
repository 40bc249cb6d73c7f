/*
 * Registers the four axis switches by name with the type builder, giving no network permission for
 * them.
 */
#include "multiplayer/sync/XYZWBooleans.h"

#include "engine/scene/Reflection.h"

namespace Orvex::MP {

void XYZWBooleans::Reflect(TypeBuilder<XYZWBooleans>& type) {
    type.Field("X", &XYZWBooleans::X)
        .Field("Y", &XYZWBooleans::Y)
        .Field("Z", &XYZWBooleans::Z)
        .Field("W", &XYZWBooleans::W);
}

}  // namespace Orvex::MP
