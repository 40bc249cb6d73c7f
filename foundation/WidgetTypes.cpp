#include "foundation/WidgetTypes.h"

#include "engine/scene/Reflection.h"
#include "foundation/OrientationHandler.h"
#include "foundation/OrientationPopup.h"
#include "foundation/WindowTypes.h"

namespace Orvex {

void RegisterWidgetTypes(TypeRegistry& registry) {
    registry.Use(RegisterWindowTypes);
    registry.Register<OrientationHandler>("OrientationHandler");
    registry.Register<OrientationPopup>("OrientationPopup");
}

}  // namespace Orvex
