#include "foundation/WindowTypes.h"

#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/UIManager.h"
#include "foundation/UIWindowSelectGroup.h"
#include "foundation/UIWindowView.h"

namespace Orvex {

void RegisterWindowTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterUiTypes);
    registry.Enum<UIWindowOrientation>("Orvex.UIWindowOrientation")
        .Value("Undefined", UIWindowOrientation::Undefined)
        .Value("Portrait", UIWindowOrientation::Portrait)
        .Value("Landscape", UIWindowOrientation::Landscape);
    registry.Register<UIWindowView>("UIWindowView");
    registry.Register<UIWindow>("Orvex.UIWindow");
    registry.Register<UIWindowSelectGroup>("Orvex.UIWindowSelectGroup");
    registry.Register<UIWindowManager>("Orvex.UIWindowManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<BackButtonHistoryManager>("Orvex.BackButtonHistoryManager");
}

}  // namespace Orvex
