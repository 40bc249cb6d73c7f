// The UI layer's enums, registered first by RegisterUiTypes.
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaleMath.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/JoystickMath.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/Toggle.h"

// Gives each UI enum a registered type name and pairs its enumerators with strings, one chain of
// Value calls per enum. The strings are separate literals: the compiler checks the enumerators but
// not the spelling, so renaming an enumerator in C++ leaves its string as it was, and a new
// enumerator has no string here until a Value line is added for it.
void RegisterUiEnums(TypeRegistry& registry) {
    // RenderMode is not nested in a class or namespace, so its registered name carries no dotted
    // prefix.
    registry.Enum<RenderMode>("RenderMode")
        .Value("ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay)
        .Value("ScreenSpaceCamera", RenderMode::ScreenSpaceCamera)
        .Value("WorldSpace", RenderMode::WorldSpace);
    // The C++ scope is CanvasScaleMath, but the registered prefix is CanvasScaler; a search for
    // the C++ name does not lead to this string.
    registry.Enum<CanvasScaleMath::ScaleMode>("CanvasScaler.ScaleMode")
        .Value("ConstantPixelSize", CanvasScaleMath::ScaleMode::ConstantPixelSize)
        .Value("ScaleWithScreenSize", CanvasScaleMath::ScaleMode::ScaleWithScreenSize)
        .Value("ConstantPhysicalSize", CanvasScaleMath::ScaleMode::ConstantPhysicalSize);
    // Again CanvasScaleMath in C++ and CanvasScaler in the registered name.
    registry.Enum<CanvasScaleMath::ScreenMatchMode>("CanvasScaler.ScreenMatchMode")
        .Value("MatchWidthOrHeight", CanvasScaleMath::ScreenMatchMode::MatchWidthOrHeight)
        .Value("Expand", CanvasScaleMath::ScreenMatchMode::Expand)
        .Value("Shrink", CanvasScaleMath::ScreenMatchMode::Shrink);
    // Both parts of the name differ here: CanvasScaleMath::PhysicalUnit is registered as
    // CanvasScaler.Unit.
    registry.Enum<CanvasScaleMath::PhysicalUnit>("CanvasScaler.Unit")
        .Value("Centimeters", CanvasScaleMath::PhysicalUnit::Centimeters)
        .Value("Millimeters", CanvasScaleMath::PhysicalUnit::Millimeters)
        .Value("Inches", CanvasScaleMath::PhysicalUnit::Inches)
        .Value("Points", CanvasScaleMath::PhysicalUnit::Points)
        .Value("Picas", CanvasScaleMath::PhysicalUnit::Picas);
    // Nine values from three rows by three columns, the row first in each string: the middle of
    // the top row is "UpperCenter", not "CenterUpper".
    registry.Enum<TextAnchor>("TextAnchor")
        .Value("UpperLeft", TextAnchor::UpperLeft)
        .Value("UpperCenter", TextAnchor::UpperCenter)
        .Value("UpperRight", TextAnchor::UpperRight)
        .Value("MiddleLeft", TextAnchor::MiddleLeft)
        .Value("MiddleCenter", TextAnchor::MiddleCenter)
        .Value("MiddleRight", TextAnchor::MiddleRight)
        .Value("LowerLeft", TextAnchor::LowerLeft)
        .Value("LowerCenter", TextAnchor::LowerCenter)
        .Value("LowerRight", TextAnchor::LowerRight);
    // Enums nested in a component class take the class name as prefix, which keeps a word as
    // general as Type from clashing with another component's.
    registry.Enum<Image::Type>("Image.Type")
        .Value("Simple", Image::Type::Simple)
        .Value("Sliced", Image::Type::Sliced)
        .Value("Tiled", Image::Type::Tiled)
        .Value("Filled", Image::Type::Filled);
    // The number in a radial name is part of the string, so "Radial" alone matches none of the
    // values.
    registry.Enum<Image::FillMethod>("Image.FillMethod")
        .Value("Horizontal", Image::FillMethod::Horizontal)
        .Value("Vertical", Image::FillMethod::Vertical)
        .Value("Radial90", Image::FillMethod::Radial90)
        .Value("Radial180", Image::FillMethod::Radial180)
        .Value("Radial360", Image::FillMethod::Radial360);
    // "Overflow" is a value of this enum and of the vertical one below, so a value string has a
    // meaning only together with its enum's name.
    registry.Enum<Text::HorizontalOverflow>("Text.HorizontalOverflow")
        .Value("Wrap", Text::HorizontalOverflow::Wrap)
        .Value("Overflow", Text::HorizontalOverflow::Overflow);
    // The vertical enum offers Truncate where the horizontal one offers Wrap; neither string is
    // registered for the other.
    registry.Enum<Text::VerticalOverflow>("Text.VerticalOverflow")
        .Value("Truncate", Text::VerticalOverflow::Truncate)
        .Value("Overflow", Text::VerticalOverflow::Overflow);
    // Bold with italic is a value of its own with a single string, not a combination of the "Bold"
    // and "Italic" entries.
    registry.Enum<Text::FontStyle>("Text.FontStyle")
        .Value("Normal", Text::FontStyle::Normal)
        .Value("Bold", Text::FontStyle::Bold)
        .Value("Italic", Text::FontStyle::Italic)
        .Value("BoldAndItalic", Text::FontStyle::BoldAndItalic);
    // "None" is also registered for Toggle.ToggleTransition and AspectRatioFitter.AspectMode; the
    // three are unrelated C++ values.
    registry.Enum<Selectable::Transition>("Selectable.Transition")
        .Value("None", Selectable::Transition::None)
        .Value("ColorTint", Selectable::Transition::ColorTint)
        .Value("SpriteSwap", Selectable::Transition::SpriteSwap)
        .Value("Animation", Selectable::Transition::Animation);
    // A separate type from Selectable::Transition despite the similar name: "Fade" belongs here
    // only, "ColorTint" there only.
    registry.Enum<Toggle::ToggleTransition>("Toggle.ToggleTransition")
        .Value("None", Toggle::ToggleTransition::None)
        .Value("Fade", Toggle::ToggleTransition::Fade);
    // The strings match those of Scrollbar.Direction, but the two are registered as separate
    // enums, so a change to one list does not reach the other.
    registry.Enum<Slider::Direction>("Slider.Direction")
        .Value("LeftToRight", Slider::Direction::LeftToRight)
        .Value("RightToLeft", Slider::Direction::RightToLeft)
        .Value("BottomToTop", Slider::Direction::BottomToTop)
        .Value("TopToBottom", Slider::Direction::TopToBottom);
    // Keep the spelling in step with Slider.Direction if both are meant to read alike; nothing in
    // the code ties them.
    registry.Enum<Scrollbar::Direction>("Scrollbar.Direction")
        .Value("LeftToRight", Scrollbar::Direction::LeftToRight)
        .Value("RightToLeft", Scrollbar::Direction::RightToLeft)
        .Value("BottomToTop", Scrollbar::Direction::BottomToTop)
        .Value("TopToBottom", Scrollbar::Direction::TopToBottom);
    // The enum's name carries the ScrollRect prefix while its values are bare words, as in the
    // other chains.
    registry.Enum<ScrollRect::MovementType>("ScrollRect.MovementType")
        .Value("Unrestricted", ScrollRect::MovementType::Unrestricted)
        .Value("Elastic", ScrollRect::MovementType::Elastic)
        .Value("Clamped", ScrollRect::MovementType::Clamped);
    // The value strings follow the enumerators exactly, so the number types are "IntegerNumber"
    // and "DecimalNumber", not "Integer" and "Decimal".
    registry.Enum<InputField::ContentType>("InputField.ContentType")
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
    // The two multi-line values differ only in their ending, so "MultiLine" alone names neither.
    registry.Enum<InputField::LineType>("InputField.LineType")
        .Value("SingleLine", InputField::LineType::SingleLine)
        .Value("MultiLineSubmit", InputField::LineType::MultiLineSubmit)
        .Value("MultiLineNewline", InputField::LineType::MultiLineNewline);
    // GridCorner becomes GridLayoutGroup.Corner: the word Grid moves into the prefix. Its four
    // strings also occur in TextAnchor, which is a different type.
    registry.Enum<LayoutMath::GridCorner>("GridLayoutGroup.Corner")
        .Value("UpperLeft", LayoutMath::GridCorner::UpperLeft)
        .Value("UpperRight", LayoutMath::GridCorner::UpperRight)
        .Value("LowerLeft", LayoutMath::GridCorner::LowerLeft)
        .Value("LowerRight", LayoutMath::GridCorner::LowerRight);
    // "Horizontal" and "Vertical" occur in Image.FillMethod and Joystick.AxisOptions too, each
    // time for another C++ type.
    registry.Enum<LayoutMath::GridAxis>("GridLayoutGroup.Axis")
        .Value("Horizontal", LayoutMath::GridAxis::Horizontal)
        .Value("Vertical", LayoutMath::GridAxis::Vertical);
    // Registered under GridLayoutGroup like the corner and the axis, though all three enums come
    // from LayoutMath.
    registry.Enum<LayoutMath::GridConstraint>("GridLayoutGroup.Constraint")
        .Value("Flexible", LayoutMath::GridConstraint::Flexible)
        .Value("FixedColumnCount", LayoutMath::GridConstraint::FixedColumnCount)
        .Value("FixedRowCount", LayoutMath::GridConstraint::FixedRowCount);
    // The prefix and the C++ scope agree here, as the enum is nested in the component itself.
    registry.Enum<ContentSizeFitter::FitMode>("ContentSizeFitter.FitMode")
        .Value("Unconstrained", ContentSizeFitter::FitMode::Unconstrained)
        .Value("MinSize", ContentSizeFitter::FitMode::MinSize)
        .Value("PreferredSize", ContentSizeFitter::FitMode::PreferredSize);
    registry.Enum<AspectRatioFitter::AspectMode>("AspectRatioFitter.AspectMode")
        .Value("None", AspectRatioFitter::AspectMode::None)
        .Value("WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight)
        .Value("HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth)
        .Value("FitInParent", AspectRatioFitter::AspectMode::FitInParent)
        .Value("EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent);
    // Mode comes from Joystick itself and the axis options below from JoystickMath, yet both are
    // registered under the Joystick prefix.
    registry.Enum<Joystick::Mode>("Joystick.Mode")
        .Value("Fixed", Joystick::Mode::Fixed)
        .Value("Floating", Joystick::Mode::Floating)
        .Value("Dynamic", Joystick::Mode::Dynamic);
    registry.Enum<JoystickMath::AxisOptions>("Joystick.AxisOptions")
        .Value("Both", JoystickMath::AxisOptions::Both)
        .Value("Horizontal", JoystickMath::AxisOptions::Horizontal)
        .Value("Vertical", JoystickMath::AxisOptions::Vertical);
}
