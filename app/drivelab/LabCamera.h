#pragma once
#include <ostream>
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Result.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class GameObject;
namespace Orvex {
class CameraSwitchController;
class NewVehicleCameraController;
}  // namespace Orvex

namespace DriveLab {

// The lab's hold on the scene's camera rig: it hands the rig the spawned truck, as the game's
// spawner does, runs the camera steps and prints the rig's state and its mode switches.
class LabCamera {
public:
    // Takes the scene's rig and switcher; fails without a rig.
    Result<void> Attach(const Ref<GameObject>& truck);
    // The truck's view configuration pushed into the rig `times` times in one frame.
    Result<void> PushView(int times);
    Result<void> SetMode(const std::string& name);
    void NextMode();
    // The Locked mode at a pose, as the switcher sets it.
    void Lock(Vector3 position, Quaternion rotation);
    // A spot of the scene (a `CameraPositionConfigurater` by object name) flown to.
    Result<void> Spot(const std::string& name);
    // `name=value` lines of the rig, its target and camera.
    void Print(std::ostream& out) const;
    // "switch FROM -> TO frame N" when the active mode changed since the last call.
    void NoteSwitch(std::ostream& out, long frame);
    bool attached() const { return bool(rig); }

private:
    Ref<Orvex::NewVehicleCameraController> rig;
    Ref<Orvex::CameraSwitchController> switcher;
    Ref<GameObject> truck;
    int lastMode = -1;
};

}  // namespace DriveLab
