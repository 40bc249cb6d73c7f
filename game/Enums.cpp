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
}

}  // namespace Orvex
