/*
 * Enters the driving controls in the type registry, the steering-mode enum first and then the
 * components. Unlike RegisterDrivingTypes, it asks for neither the scene types nor the key codes,
 * so a registry that needs them has to get them elsewhere.
 */
#include "driving/RegisterInputTypes.h"

#include "driving/AutomaticThrottle.h"
#include "driving/ControlElement.h"
#include "driving/ControlGroup.h"
#include "driving/ControlsWindow.h"
#include "driving/CustomInput.h"
#include "driving/SteeringControlElement.h"
#include "driving/SteeringWheel.h"
#include "driving/SteeringWheel2.h"
#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "driving/VehicleInputRoleLink.h"
#include "engine/scene/TypeRegistryBuilder.h"

namespace Orvex {

void RegisterDrivingInputTypes(TypeRegistry& registry) {
    using SteeringMode = VehicleInput::SteeringMode;
    // Scene data picks a steering mode by these strings, so they have to stay as they are even if
    // the enum members are renamed.
    registry.Enum<SteeringMode>("Orvex.VehicleInput.SteeringMode")
        .Value("Button", SteeringMode::Button)
        .Value("Tilt", SteeringMode::Tilt)
        .Value("SteeringWheel", SteeringMode::SteeringWheel)
        .Value("GamePad", SteeringMode::GamePad);
    registry.Register<VehicleInputRoleLink>("Orvex.VehicleInputRoleLink");
    registry.Register<VehicleInput>("Orvex.VehicleInput");
    registry.Register<CustomInput>("Orvex.CustomInput");
    registry.Register<AutomaticThrottle>("Orvex.AutomaticThrottle");
    registry.Register<SteeringWheel>("Orvex.SteeringWheel");
    registry.Register<SteeringWheel2>("Orvex.SteeringWheel2");
    // Comes before SteeringControlElement, whose Reflect names it as its base.
    registry.Register<ControlElement>("Orvex.ControlElement");
    registry.Register<SteeringControlElement>("Orvex.SteeringControlElement");
    registry.Register<ControlGroup>("Orvex.ControlGroup");
    // The nested image types go in ahead of UIButtons, as GearImages does ahead of ControlsWindow.
    registry.Register<UIButtons::ImageSprite>("Orvex.UIButtons.ImageSprite");
    registry.Register<UIButtons::ImageSpriteMovement>("Orvex.UIButtons.ImageSpriteMovement");
    registry.Register<UIButtons>("Orvex.UIButtons");
    registry.Register<ControlsWindow::GearImages>("Orvex.ControlsWindow.GearImages");
    registry.Register<ControlsWindow>("Orvex.ControlsWindow");
}

}  // namespace Orvex
