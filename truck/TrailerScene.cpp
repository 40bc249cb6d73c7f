/*
 * Finds scene objects by a root name and a path below it, and does nothing or returns an empty
 * value when a step fails. Button changes pass through Ui to Under, while the sky and camera calls
 * test their component first.
 */
#include "truck/TrailerScene.h"

#include "engine/ui/Button.h"
#include "game/VehicleViewConfigRole.h"
#include "truck/SkyLightsRole.h"
#include "truck/TruckScene.h"

namespace Orvex {

Ref<GameObject> TrailerScene::Under(std::string_view root, std::string_view path) {
    const Ref<GameObject> top = GameObject::Find(root);
    if (!top) return {};
    const Ref<Transform> found = top->transform()->Find(path);
    return found ? found->gameObject() : Ref<GameObject>();
}

void TrailerScene::SetButtonInteractable(std::string_view path, bool value) {
    const Ref<GameObject> object = Ui(path);
    const Ref<Button> button = object ? object->GetComponent<Button>() : Ref<Button>();
    if (button) button->SetInteractable(value);
}

float TrailerScene::SkyHour() {
    const Ref<SkyLightsRole> sky = TruckScene::Sky();
    // Callers cannot tell a missing sky from hour 0.
    return sky ? sky->hour() : 0.0f;
}

void TrailerScene::RefreshCamera(const Ref<GameObject>& truck) {
    const Ref<VehicleViewConfigRole> config =
        truck ? truck->GetComponent<VehicleViewConfigRole>() : Ref<VehicleViewConfigRole>();
    if (config) config->UpdateCameraController();
}

}  // namespace Orvex
