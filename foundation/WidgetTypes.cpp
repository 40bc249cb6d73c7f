#include "foundation/WidgetTypes.h"

#include "engine/scene/Reflection.h"
#include "foundation/BetterContentSizeFitter.h"
#include "foundation/GridLayoutElementSizeFitter.h"
#include "foundation/LayoutElementScaleFitter.h"
#include "foundation/OrientationHandler.h"
#include "foundation/OrientationPopup.h"
#include "foundation/RectTransformPropertySetter.h"
#include "foundation/RelativeExpand.h"
#include "foundation/UIScaleFitter.h"
#include "foundation/UIToolsHandler.h"
#include "foundation/VerticalLayoutElementScaleFitter.h"
#include "foundation/WindowTypes.h"

namespace Orvex {

void RegisterWidgetTypes(TypeRegistry& registry) {
    registry.Use(RegisterWindowTypes);
    registry.Register<OrientationHandler>("OrientationHandler");
    registry.Register<OrientationPopup>("OrientationPopup");

    registry.Enum<BetterContentSizeFitter::FitDirection>("BetterContentSizeFitter.FitDirection")
        .Value("Any", BetterContentSizeFitter::FitDirection::Any)
        .Value("Horizontal", BetterContentSizeFitter::FitDirection::Horizontal)
        .Value("Vertical", BetterContentSizeFitter::FitDirection::Vertical)
        .Value("Both", BetterContentSizeFitter::FitDirection::Both);
    registry.Register<BetterContentSizeFitter>("BetterContentSizeFitter");
    registry.Register<GridLayoutElementSizeFitter>("GridLayoutElementSizeFitter");
    registry.Register<LayoutElementScaleFitter>("LayoutElementScaleFitter");
    registry.Register<VerticalLayoutElementScaleFitter>("VerticalLayoutElementScaleFitter");
    registry.Register<UIScaleFitter>("UIScaleFitter");
    registry.Register<RelativeExpand>("RelativeExpand");
    using Properties = RectTransformPropertySetter::RectTransformProperties;
    registry.Enum<Properties>("RectTransformPropertySetter.RectTransformProperties")
        .Value("Width", Properties::Width)
        .Value("Height", Properties::Height)
        .Value("Left", Properties::Left)
        .Value("Right", Properties::Right)
        .Value("Top", Properties::Top)
        .Value("Bottom", Properties::Bottom)
        .Value("AnchoredPositionX", Properties::AnchoredPositionX)
        .Value("AncoredPositionY", Properties::AncoredPositionY);
    registry.Register<RectTransformPropertySetter::PropertyCopyData>(
        "RectTransformPropertySetter.PropertyCopyData");
    registry.Register<RectTransformPropertySetter>("RectTransformPropertySetter");
    registry.Register<UIToolsHandler>("UIToolsHandler");
}

}  // namespace Orvex
