/*
 * Enters the camera and view types in the registry under the names scene data uses. The shared
 * scene types and the key codes come first, then the enums, the plain mode and view types, and
 * last the components that hold them. The strings are the link to stored data, so a C++ class can
 * be renamed freely while its string has to stay.
 */
#include "driving/RegisterDrivingTypes.h"

#include <string>

#include "driving/CameraPositionConfigurater.h"
#include "driving/CameraSwitchController.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/OrbitArea.h"
#include "driving/TrailerViewConfig.h"
#include "driving/VehicleViewConfig.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"

namespace Orvex {
namespace {

// Key codes by their member names, so scene data reads "C" rather than a number.
void RegisterKeyCodes(TypeRegistry& registry) {
    // The enum is entered once: if KeyCode is already known to this registry, the whole table is
    // skipped.
    if (registry.FindEnum(typeid(KeyCode))) return;
    auto keys = registry.Enum<KeyCode>("KeyCode");
    for (int index = 0; index < KeyCodeCount; ++index)
        keys.Value(std::string(KeyCodeMemberName(KeyCode(index))), KeyCode(index));
}

}  // namespace

void RegisterDrivingTypes(TypeRegistry& registry) {
    // Asked for ahead of everything else, since driving types such as OrbitArea build on engine
    // classes like Behaviour.
    registry.Use(RegisterSceneTypes);
    RegisterKeyCodes(registry);
    using Controller = NewVehicleCameraController;
    // These names match those that ModeName returns. A new mode needs an entry here, in ModeNames
    // and in the table of ModeAt, and a higher ModeCount.
    registry.Enum<Controller::Mode>("Orvex.NewVehicleCameraController.Mode")
        .Value("TouchOrbit", Controller::Mode::TouchOrbit)
        .Value("LookAt", Controller::Mode::LookAt)
        .Value("SmoothFollow1", Controller::Mode::SmoothFollow1)
        .Value("SmoothFollow2", Controller::Mode::SmoothFollow2)
        .Value("Roof", Controller::Mode::Roof)
        .Value("Driver", Controller::Mode::Driver)
        .Value("Wheel", Controller::Mode::Wheel)
        .Value("Locked", Controller::Mode::Locked)
        .Value("Special", Controller::Mode::Special);
    registry
        .Enum<CameraPositionConfigurater::CameraModeType>("Orvex.CameraPositionConfigurater.CameraModeType")
        .Value("Locked", CameraPositionConfigurater::CameraModeType::Locked)
        .Value("MouseOrbit", CameraPositionConfigurater::CameraModeType::MouseOrbit);
    // The list runs from bases to what is built on them: CameraMode before the modes derived from
    // it, SwitchableCamera before the controller.
    registry.Register<CameraMode>("Orvex.CameraMode");
    registry.Register<CameraTouchOrbit>("Orvex.CameraTouchOrbit");
    registry.Register<CameraLookAt>("Orvex.CameraLookAt");
    registry.Register<CameraSmoothFollow>("Orvex.CameraSmoothFollow");
    registry.Register<CameraAttachTo>("Orvex.CameraAttachTo");
    registry.Register<CameraLocked>("Orvex.CameraLocked");
    registry.Register<CameraSpecial>("Orvex.CameraSpecial");
    registry.Register<CameraMouseOrbit>("Orvex.CameraMouseOrbit");
    // Nested types are written with a dot after their owner's name, and they precede the
    // VehicleViewConfig and TrailerViewConfig components they belong to.
    registry.Register<VehicleViewConfig::TouchOrbitView>("Orvex.VehicleViewConfig.TouchOrbitView");
    registry.Register<VehicleViewConfig::DriverView>("Orvex.VehicleViewConfig.DriverView");
    registry.Register<VehicleViewConfig::SmoothFollowView>("Orvex.VehicleViewConfig.SmoothFollowView");
    registry.Register<VehicleViewConfig::LookAtView>("Orvex.VehicleViewConfig.LookAtView");
    registry.Register<TrailerViewConfig::TouchOrbitDelta>("Orvex.TrailerViewConfig.TouchOrbitDelta");
    registry.Register<TrailerViewConfig::SmoothFollowDelta>("Orvex.TrailerViewConfig.SmoothFollowDelta");
    registry.Register<SwitchableCamera>("Orvex.SwitchableCamera");
    registry.Register<Controller>("Orvex.NewVehicleCameraController");
    registry.Register<OrbitArea>("Orvex.OrbitArea");
    registry.Register<VehicleViewConfig>("Orvex.VehicleViewConfig");
    registry.Register<TrailerViewConfig>("Orvex.TrailerViewConfig");
    registry.Register<CameraPositionConfigurater>("Orvex.CameraPositionConfigurater");
    registry.Register<CameraSwitchController>("Orvex.CameraSwitchController");
}

}  // namespace Orvex
