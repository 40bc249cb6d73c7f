/*
 * Ties the window framework's classes and enums to the strings that scene data uses for them. The
 * engine's scene, UI and asset types are requested first, then the window classes follow in one
 * pass, with each enum placed ahead of the consent or window classes. RegisterWidgetTypes runs
 * this function before its own entries, so a caller of that one gets these types as well.
 */
#include "foundation/WindowTypes.h"

#include "engine/assets/AssetTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/ui/RegisterUiTypes.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/BaseMenuWindow.h"
#include "foundation/CommonReferenceData.h"
#include "foundation/ConsentWindow.h"
#include "foundation/MainMenuWindow.h"
#include "foundation/PauseMenuWindow.h"
#include "foundation/ResponsiveConsentWindow.h"
#include "foundation/ResponsiveObject.h"
#include "foundation/UIHorizontalWindowManager.h"
#include "foundation/UIManager.h"
#include "foundation/UIReferenceSource.h"
#include "foundation/UIResponsiveSelectGroup.h"
#include "foundation/UIWindowSelectGroup.h"
#include "foundation/UIWindowView.h"

namespace Orvex {

void RegisterWindowTypes(TypeRegistry& registry) {
    // The engine's types go in first, so the window types that follow can refer to them.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterUiTypes);
    registry.Use(RegisterAssetTypes);
    // Values are listed by name, so data does not depend on the enumerators' numeric order.
    registry.Enum<UIWindowOrientation>("Orvex.UIWindowOrientation")
        .Value("Undefined", UIWindowOrientation::Undefined)
        .Value("Portrait", UIWindowOrientation::Portrait)
        .Value("Landscape", UIWindowOrientation::Landscape);
    registry.Register<UIWindowView>("UIWindowView");
    // Some names carry the Orvex prefix and others do not, as with UIWindowView just above. Each
    // string is a key in its own right and can't be derived from the namespace, so copy it exactly
    // when writing data.
    registry.Register<UIWindow>("Orvex.UIWindow");
    registry.Register<UIWindowSelectGroup>("Orvex.UIWindowSelectGroup");
    registry.Register<UIResponsiveWindow>("Orvex.UIResponsiveWindow");
    registry.Register<UIResponsiveSelectGroup>("Orvex.UIResponsiveSelectGroup");
    registry.Register<CommonReferenceData>("Orvex.CommonReferenceData");
    registry.Register<UIReferenceSource>("Orvex.UIReferenceSource");
    // The enum's name has the prefix although the class registered below it has none.
    registry.Enum<NewConsentWindow::DisablingOptions>("Orvex.NewConsentWindow.DisablingOptions")
        .Value("AnySelected", NewConsentWindow::DisablingOptions::AnySelected)
        .Value("LeftSelected", NewConsentWindow::DisablingOptions::LeftSelected)
        .Value("MiddleSelected", NewConsentWindow::DisablingOptions::MiddleSelected)
        .Value("RightSelected", NewConsentWindow::DisablingOptions::RightSelected)
        .Value("Undefinded", NewConsentWindow::DisablingOptions::Undefinded);
    registry.Register<NewConsentWindow>("NewConsentWindow");
    registry.Register<ConsentWindow>("ConsentWindow");
    registry.Register<ResponsiveConsentWindow>("ResponsiveConsentWindow");
    registry.Register<BaseMenuWindow>("BaseMenuWindow");
    registry.Register<MainMenuWindow>("MainMenuWindow");
    registry.Register<PauseMenuWindow>("PauseMenuWindow");
    registry.Register<ResponsiveObject>("ResponsiveObject");
    // The managers come after the window types they deal with.
    registry.Register<UIWindowManager>("Orvex.UIWindowManager");
    registry.Register<UIManager>("UIManager");
    registry.Register<UIHorizontalWindowManager>("UIHorizontalWindowManager");
    registry.Register<BackButtonHistoryManager>("Orvex.BackButtonHistoryManager");
}

}  // namespace Orvex
