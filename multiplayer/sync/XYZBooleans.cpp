/*
 * Registers the three axis switches by name with the type builder, each allowed for the network.
 */
#include "multiplayer/sync/XYZBooleans.h"

#include "engine/scene/Reflection.h"

namespace Orvex::MP {

void XYZBooleans::Reflect(TypeBuilder<XYZBooleans>& type) {
    type.Field("X", &XYZBooleans::X, ::Allow::Network)
        .Field("Y", &XYZBooleans::Y, ::Allow::Network)
        .Field("Z", &XYZBooleans::Z, ::Allow::Network);
}

}  // namespace Orvex::MP
