/*
 * Ties the widget classes and their enums to the strings under which scene data refers to them.
 * Registration runs in one pass: the window and AniMate types come first through their own
 * functions, then the orientation and layout components, the buttons and sliders, and last the
 * colour picker. A nested enum or option struct is registered ahead of the class it belongs to.
 * The strings are independent of the C++ names, so renaming a class here leaves existing data
 * readable, while changing a string does not.
 */
#include "foundation/WidgetTypes.h"

#include "engine/scene/Reflection.h"
#include "foundation/AniMateTypes.h"
#include "foundation/BetterContentSizeFitter.h"
#include "foundation/ButtonGroup.h"
#include "foundation/ColorPicker.h"
#include "foundation/ColorPreview.h"
#include "foundation/ConsentButton.h"
#include "foundation/CustomSlider.h"
#include "foundation/ExtendedButton.h"
#include "foundation/GridLayoutElementSizeFitter.h"
#include "foundation/LayoutElementScaleFitter.h"
#include "foundation/LoadBarAnimate.h"
#include "foundation/ModeButton.h"
#include "foundation/OrientationHandler.h"
#include "foundation/OrientationPopup.h"
#include "foundation/RectTransformPropertySetter.h"
#include "foundation/RelativeExpand.h"
#include "foundation/SelectableCard.h"
#include "foundation/SwitchToggleButton.h"
#include "foundation/UIScaleFitter.h"
#include "foundation/UIToolsHandler.h"
#include "foundation/VerticalLayoutElementScaleFitter.h"
#include "foundation/WindowTypes.h"

namespace Orvex {

void RegisterWidgetTypes(TypeRegistry& registry) {
    // Also brings in the scene, UI and asset types, which RegisterWindowTypes requests before its
    // own.
    registry.Use(RegisterWindowTypes);
    registry.Use(RegisterAniMateTypes);  // the switch's ease
    registry.Register<OrientationHandler>("OrientationHandler");
    registry.Register<OrientationPopup>("OrientationPopup");

    // The enum's values are matched by these strings, so a new enumerator needs its own Value
    // entry before data can name it.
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
    // The last entry's string has the same spelling as its enumerator, AncoredPositionY. Data has
    // to use exactly that spelling, and correcting the string alone would cut off data that
    // already holds it.
    registry.Enum<Properties>("RectTransformPropertySetter.RectTransformProperties")
        .Value("Width", Properties::Width)
        .Value("Height", Properties::Height)
        .Value("Left", Properties::Left)
        .Value("Right", Properties::Right)
        .Value("Top", Properties::Top)
        .Value("Bottom", Properties::Bottom)
        .Value("AnchoredPositionX", Properties::AnchoredPositionX)
        .Value("AncoredPositionY", Properties::AncoredPositionY);
    // The copy data names its properties through the enum above and is itself used by the setter
    // below, hence the order of the three.
    registry.Register<RectTransformPropertySetter::PropertyCopyData>(
        "RectTransformPropertySetter.PropertyCopyData");
    registry.Register<RectTransformPropertySetter>("RectTransformPropertySetter");
    registry.Register<UIToolsHandler>("UIToolsHandler");

    // The option types are registered separately from ButtonGroup and ModeButton because they are
    // types of their own, each with its own name in the data.
    registry.Register<ButtonGroupOption>("ButtonGroupOption");
    registry.Register<ButtonGroup>("ButtonGroup");
    registry.Register<ModeButtonOption>("ModeButtonOption");
    registry.Register<ModeButton>("ModeButton");
    registry.Register<SwitchToggleButton>("SwitchToggleButton");
    registry.Register<CustomSlider>("CustomSlider");
    registry.Register<LoadBarAnimate>("LoadBarAnimate");
    registry.Register<ExtendedButton>("ExtendedButton");
    registry.Register<SelectableCard>("SelectableCard");
    registry.Register<ConsentButton>("ConsentButton");

    // The colour picker's names carry the Orvex prefix, unlike the other names registered directly
    // in this function. The prefix is part of the string, so a lookup without it is a different
    // name.
    registry.Enum<ColorPicker::PointerDownLocation>("Orvex.ColorPicker.PointerDownLocation")
        .Value("HueCircle", ColorPicker::PointerDownLocation::HueCircle)
        .Value("SVSquare", ColorPicker::PointerDownLocation::SVSquare)
        .Value("Outside", ColorPicker::PointerDownLocation::Outside);
    registry.Register<ColorPicker>("Orvex.ColorPicker");
    registry.Register<ColorPreview>("Orvex.ColorPreview");
}

}  // namespace Orvex
