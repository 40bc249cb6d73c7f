/*
 * Gives the type registry a text name for each shared enumeration and each of its members, so that
 * values can be matched to names at run time. The strings are written out by hand and do not
 * follow the C++ identifiers by themselves: a member added to the header stays unknown to the
 * registry until it gets a Value line here.
 */
#include "game/Enums.h"

#include "engine/scene/TypeRegistryBuilder.h"

namespace Orvex {

void Enums::Register(TypeRegistry& registry) {
    registry.Enum<Controllers>("Orvex.Enums.Controllers")
        .Value("Button", Controllers::Button)
        .Value("Steer", Controllers::Steer)
        .Value("Tilt", Controllers::Tilt)
        .Value("GamePad", Controllers::GamePad)
        .Value("Slider", Controllers::Slider);
    registry.Enum<Control>("Orvex.Enums.Control")
        .Value("Buttons", Control::Buttons)
        .Value("SteeringWheel", Control::SteeringWheel)
        .Value("Tilt", Control::Tilt)
        .Value("Joystick", Control::Joystick);
    registry.Enum<IndicatorState>("Orvex.Enums.IndicatorState")
        .Value("Off", IndicatorState::Off)
        .Value("Left", IndicatorState::Left)
        .Value("Right", IndicatorState::Right)
        .Value("Hazard", IndicatorState::Hazard);
    registry.Enum<GearTypes>("Orvex.Enums.GearTypes")
        .Value("SimpleGear", GearTypes::SimpleGear)
        .Value("ExtendedGear", GearTypes::ExtendedGear);
    registry.Enum<Time>("Orvex.Enums.Time")
        .Value("Realistic", Time::Realistic)
        .Value("Day", Time::Day)
        .Value("Night", Time::Night)
        .Value("Dawn", Time::Dawn)
        .Value("Dusk", Time::Dusk);
    registry.Enum<Weather>("Orvex.Enums.Weather")
        .Value("Realistic", Weather::Realistic)
        .Value("Clear", Weather::Clear)
        .Value("Rainy", Weather::Rainy)
        .Value("Foggy", Weather::Foggy)
        .Value("Cloudy", Weather::Cloudy);
    // Registered under Orvex.WorldBuilder although the C++ type is nested in Enums, so a lookup
    // has to use this name and not one built from the nesting.
    registry.Enum<ChunkTheme>("Orvex.WorldBuilder.ChunkTheme")
        .Value("None", ChunkTheme::None)
        .Value("Generic", ChunkTheme::Generic)
        .Value("Mountain", ChunkTheme::Mountain)
        .Value("City", ChunkTheme::City);
}

}  // namespace Orvex
