#include "engine/ui/RegisterUiTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/DragListener.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

void RegisterEnums(TypeRegistry& r) {
    r.Enum<RenderMode>("RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    r.Enum<CanvasScaleMath::ScaleMode>("CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", CanvasScaleMath::ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", CanvasScaleMath::ScaleMode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", CanvasScaleMath::ScaleMode::ConstantPhysicalSize);
    r.Enum<CanvasScaleMath::ScreenMatchMode>("CanvasScaler.ScreenMatchMode")
        .Value("MatchWidthOrHeight", CanvasScaleMath::ScreenMatchMode::MatchWidthOrHeight)
        .Value("Expand", CanvasScaleMath::ScreenMatchMode::Expand)
        .Value("Shrink", CanvasScaleMath::ScreenMatchMode::Shrink);
    r.Enum<CanvasScaleMath::PhysicalUnit>("CanvasScaler.Unit")
        .Value("Centimeters", CanvasScaleMath::PhysicalUnit::Centimeters)
        .Value("Millimeters", CanvasScaleMath::PhysicalUnit::Millimeters)
        .Value("Inches", CanvasScaleMath::PhysicalUnit::Inches)
        .Value("Points", CanvasScaleMath::PhysicalUnit::Points)
        .Value("Picas", CanvasScaleMath::PhysicalUnit::Picas);
    r.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    r.Enum<Image::Type>("Image.Type")
        .Value("Simple", Image::Type::Simple)
        .Value("Sliced", Image::Type::Sliced)
        .Value("Tiled", Image::Type::Tiled)
        .Value("Filled", Image::Type::Filled);
    r.Enum<Image::FillMethod>("Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial90", Image::FillMethod::Radial90)
        .Value("Radial180", Image::FillMethod::Radial180)
        .Value("Radial360", Image::FillMethod::Radial360);
    r.Enum<Text::HorizontalOverflow>("Text.HorizontalOverflow")
        .Value("Wrap", Text::HorizontalOverflow::Wrap)
        .Value("Overflow", Text::HorizontalOverflow::Overflow);
    r.Enum<Text::VerticalOverflow>("Text.VerticalOverflow")
        .Value("Truncate", Text::VerticalOverflow::Truncate)
        .Value("Overflow", Text::VerticalOverflow::Overflow);
    r.Enum<Text::FontStyle>("Text.FontStyle")
        .Value("Normal", Text::FontStyle::Normal)
        .Value("Bold", Text::FontStyle::Bold)
        .Value("Italic", Text::FontStyle::Italic)
        .Value("BoldAndItalic", Text::FontStyle::BoldAndItalic);
    r.Enum<Selectable::Transition>("Selectable.Transition")
        .Value("None", Selectable::Transition::None)
        .Value("ColorTint", Selectable::Transition::ColorTint)
        .Value("SpriteSwap", Selectable::Transition::SpriteSwap)
        .Value("Animation", Selectable::Transition::Animation);
    r.Enum<Toggle::ToggleTransition>("Toggle.ToggleTransition")
        .Value("None", Toggle::ToggleTransition::None)
        .Value("Fade", Toggle::ToggleTransition::Fade);
    r.Enum<Slider::Direction>("Slider.Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
    r.Enum<Scrollbar::Direction>("Scrollbar.Direction")
        .Value("LeftToRight", Scrollbar::Direction::LeftToRight)
        .Value("RightToLeft", Scrollbar::Direction::RightToLeft)
        .Value("BottomToTop", Scrollbar::Direction::BottomToTop)
        .Value("TopToBottom", Scrollbar::Direction::TopToBottom);
    r.Enum<ScrollRect::MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    r.Enum<InputField::ContentType>("InputField.ContentType")
        .Value("Standard", InputField::ContentType::Standard)
        .Value("Autocorrected", InputField::ContentType::Autocorrected)
        .Value("IntegerNumber", InputField::ContentType::IntegerNumber)
        .Value("DecimalNumber", InputField::ContentType::DecimalNumber)
        .Value("Alphanumeric", InputField::ContentType::Alphanumeric)
        .Value("Name", InputField::ContentType::Name)
        .Value("EmailAddress", InputField::ContentType::EmailAddress)
        .Value("Password", InputField::ContentType::Password)
        .Value("Pin", InputField::ContentType::Pin)
        .Value("Custom", InputField::ContentType::Custom);
    r.Enum<InputField::LineType>("InputField.LineType")
        .Value("SingleLine", InputField::LineType::SingleLine)
        .Value("MultiLineSubmit", InputField::LineType::MultiLineSubmit)
        .Value("MultiLineNewline", InputField::LineType::MultiLineNewline);
    r.Enum<LayoutMath::GridCorner>("GridLayoutGroup.Corner")
        .Value("UpperLeft", LayoutMath::GridCorner::UpperLeft)
        .Value("UpperRight", LayoutMath::GridCorner::UpperRight)
        .Value("LowerLeft", LayoutMath::GridCorner::LowerLeft)
        .Value("LowerRight", LayoutMath::GridCorner::LowerRight);
    r.Enum<LayoutMath::GridAxis>("GridLayoutGroup.Axis")
        .Value("Horizontal", LayoutMath::GridAxis::Horizontal)
        .Value("Vertical", LayoutMath::GridAxis::Vertical);
    r.Enum<LayoutMath::GridConstraint>("GridLayoutGroup.Constraint")
        .Value("Flexible", LayoutMath::GridConstraint::Flexible)
        .Value("FixedColumnCount", LayoutMath::GridConstraint::FixedColumnCount)
        .Value("FixedRowCount", LayoutMath::GridConstraint::FixedRowCount);
    r.Enum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);
    r.Enum<AspectRatioFitter::AspectMode>("AspectRatioFitter.AspectMode")
        .Value("None", AspectRatioFitter::AspectMode::None)
        .Value("WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight)
        .Value("HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth)
        .Value("FitInParent", AspectRatioFitter::AspectMode::FitInParent)
        .Value("EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent);
    r.Enum<Joystick::Mode>("Joystick.Mode")
        .Value("Fixed", Joystick::Mode::Fixed)
        .Value("Floating", Joystick::Mode::Floating)
        .Value("Dynamic", Joystick::Mode::Dynamic);
    r.Enum<JoystickMath::AxisOptions>("Joystick.AxisOptions")
        .Value("Both", JoystickMath::AxisOptions::Both)
        .Value("Horizontal", JoystickMath::AxisOptions::Horizontal)
        .Value("Vertical", JoystickMath::AxisOptions::Vertical);
}

void RegisterRecords(TypeRegistry& r) {
    r.Class<RectOffset>("RectOffset")
        .Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
    r.Class<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("selectedColor", &ColorBlock::selectedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier)
        .Field("fadeDuration", &ColorBlock::fadeDuration);
    r.Class<Dropdown::OptionData>("Dropdown.OptionData")
        .Field("text", &Dropdown::OptionData::text)
        .Field("image", &Dropdown::OptionData::image);
}

void RegisterCanvas(TypeRegistry& r) {
    r.Class<Canvas>("Canvas")
        .Base<Behaviour>()
        .Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("referencePixelsPerUnit", &Canvas::referencePixelsPerUnit)
        .Property("scaleFactor", &Canvas::scaleFactor, &Canvas::SetScaleFactor);
    r.Class<CanvasScaler>("CanvasScaler")
        .Base<Behaviour>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
    r.Class<CanvasGroup>("CanvasGroup")
        .Base<Behaviour>()
        .Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.Class<GraphicRaycaster>("GraphicRaycaster")
        .Base<Behaviour>()
        .Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    r.Class<EventSystem>("EventSystem")
        .Base<Behaviour>()
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold);
}

void RegisterGraphics(TypeRegistry& r) {
    r.Class<Graphic>("Graphic")
        .Base<Behaviour>()
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material)
        .Method("SetNativeSize", &Graphic::SetNativeSize);
    r.Class<MaskableGraphic>("MaskableGraphic").Base<Graphic>().Field("maskable", &MaskableGraphic::maskable);
    r.Class<Image>("Image")
        .Base<MaskableGraphic>()
        .Field("sprite", &Image::sprite)
        .Field("type", &Image::type)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
        .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    r.Class<RawImage>("RawImage")
        .Base<MaskableGraphic>()
        .Field("texture", &RawImage::texture)
        .Field("uvRect", &RawImage::uvRect);
    r.Class<Text>("Text")
        .Base<MaskableGraphic>()
        .Property("text", &Text::text, [](Text& t, const std::string& value) { t.SetText(value); })
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("margin", &Text::margin);
    r.Class<Mask>("Mask").Base<Behaviour>().Field("showMaskGraphic", &Mask::showMaskGraphic);
    r.Class<RectMask2D>("RectMask2D").Base<Behaviour>().Field("padding", &RectMask2D::padding);
    r.Class<Shadow>("Shadow")
        .Base<Behaviour>()
        .Field("effectColor", &Shadow::effectColor)
        .Field("effectDistance", &Shadow::effectDistance)
        .Field("useGraphicAlpha", &Shadow::useGraphicAlpha);
    r.Class<Outline>("Outline").Base<Shadow>();
}

void RegisterSelectables(TypeRegistry& r) {
    r.Class<Selectable>("Selectable")
        .Base<Behaviour>()
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Method("Select", &Selectable::Select);
    r.Class<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Method("Press", &Button::Press);
    r.Class<ToggleGroup>("ToggleGroup")
        .Base<Behaviour>()
        .Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    r.Class<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Property("group", &Toggle::group, &Toggle::SetGroup)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
    // Range before value, so a stored value is clamped into the stored range.
    r.Class<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValueWithoutNotify)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Method("SetValue", &Slider::SetValue);
    r.Class<Scrollbar>("Scrollbar")
        .Base<Selectable>()
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Property("numberOfSteps", &Scrollbar::numberOfSteps, &Scrollbar::SetNumberOfSteps)
        .Property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .Field("onValueChanged", &Scrollbar::onValueChanged);
    r.Class<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly)
        .Property("text", &InputField::text,
                  [](InputField& f, const std::string& value) { f.SetTextWithoutNotify(value); })
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit);
    r.Class<Dropdown>("Dropdown")
        .Base<Selectable>()
        .Field("templateRect", &Dropdown::templateRect)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("options", &Dropdown::options)
        .Property("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
    r.Class<ScrollRect>("ScrollRect")
        .Base<Behaviour>()
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
        .Field("verticalScrollbar", &ScrollRect::verticalScrollbar)
        .Field("onValueChanged", &ScrollRect::onValueChanged);
    r.Class<EventTrigger>("EventTrigger").Base<Behaviour>();
}

void RegisterLayout(TypeRegistry& r) {
    r.Class<LayoutElement>("LayoutElement")
        .Base<Behaviour>()
        .Property("ignoreLayout", &LayoutElement::ignoreLayout, &LayoutElement::SetIgnoreLayout)
        .Property("minWidth", &LayoutElement::minWidth, &LayoutElement::SetMinWidth)
        .Property("minHeight", &LayoutElement::minHeight, &LayoutElement::SetMinHeight)
        .Property("preferredWidth", &LayoutElement::preferredWidth, &LayoutElement::SetPreferredWidth)
        .Property("preferredHeight", &LayoutElement::preferredHeight, &LayoutElement::SetPreferredHeight)
        .Property("flexibleWidth", &LayoutElement::flexibleWidth, &LayoutElement::SetFlexibleWidth)
        .Property("flexibleHeight", &LayoutElement::flexibleHeight, &LayoutElement::SetFlexibleHeight)
        .Property("layoutPriority", &LayoutElement::layoutPriority, &LayoutElement::SetLayoutPriority);
    r.Class<LayoutGroup>("LayoutGroup")
        .Base<Behaviour>()
        .Field("padding", &LayoutGroup::padding)
        .Field("childAlignment", &LayoutGroup::childAlignment);
    r.Class<HorizontalOrVerticalLayoutGroup>("HorizontalOrVerticalLayoutGroup")
        .Base<LayoutGroup>()
        .Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing)
        .Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)
        .Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)
        .Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)
        .Field("childScaleWidth", &HorizontalOrVerticalLayoutGroup::childScaleWidth)
        .Field("childScaleHeight", &HorizontalOrVerticalLayoutGroup::childScaleHeight)
        .Field("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    r.Class<HorizontalLayoutGroup>("HorizontalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    r.Class<VerticalLayoutGroup>("VerticalLayoutGroup").Base<HorizontalOrVerticalLayoutGroup>();
    r.Class<GridLayoutGroup>("GridLayoutGroup")
        .Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
    r.Class<ContentSizeFitter>("ContentSizeFitter")
        .Base<Behaviour>()
        .Field("horizontalFit", &ContentSizeFitter::horizontalFit)
        .Field("verticalFit", &ContentSizeFitter::verticalFit);
    r.Class<AspectRatioFitter>("AspectRatioFitter")
        .Base<Behaviour>()
        .Field("aspectMode", &AspectRatioFitter::aspectMode)
        .Field("aspectRatio", &AspectRatioFitter::aspectRatio);
}

void RegisterOnScreenControls(TypeRegistry& r) {
    r.Class<Joystick>("Joystick")
        .Base<Behaviour>()
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("moveThreshold", &Joystick::moveThreshold)
        .Field("axisOptions", &Joystick::axisOptions)
        .Field("background", &Joystick::background)
        .Field("handle", &Joystick::handle)
        .Property(
            "mode", [](Joystick& j) { return j.mode; }, &Joystick::SetMode);
    r.Class<DragArea>("DragArea").Base<Behaviour>().Field("sensitivity", &DragArea::sensitivity);
    r.Class<DragListener>("DragListener").Base<Behaviour>().Field("listener", &DragListener::listener);
}

}  // namespace

void RegisterUiTypes(TypeRegistry& registry) {
    RegisterEnums(registry);
    RegisterRecords(registry);
    RegisterCanvas(registry);
    RegisterGraphics(registry);
    RegisterSelectables(registry);
    RegisterLayout(registry);
    RegisterOnScreenControls(registry);
}
