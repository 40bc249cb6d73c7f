#pragma once
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace Orvex {

class VehicleViewConfigRole;

// The scene objects a trailer reaches by name (the UI roots "UI" and "Misc", the sky), each empty
// when absent.
class TrailerScene {
public:
    static constexpr const char* TruckAnchorPath = "Pivots/Anchors/TrailerAnchor";
    static constexpr const char* KingpinPath = "Pivots/Anchor";
    static constexpr const char* DetachButton = "Controller/Right/Other/DetachTrailer";
    static constexpr const char* LiftAxleButton = "Controller/Right/Other/LiftAxle";

    // A descendant of the root object named root (inactive ones included).
    static Ref<GameObject> Under(std::string_view root, std::string_view path);
    static Ref<GameObject> Ui(std::string_view path) { return Under("UI", path); }
    template <class T>
    static Ref<T> UiComponent(std::string_view path) {
        const Ref<GameObject> object = Ui(path);
        return object ? object->GetComponent<T>() : Ref<T>();
    }
    // Makes the button under "UI" at path (non-)interactable, when it exists.
    static void SetButtonInteractable(std::string_view path, bool value);
    // The sky's hour of day, 0 without a sky.
    static float SkyHour();
    // Pushes the truck's view settings into the camera controller, when the truck has them.
    static void RefreshCamera(const Ref<GameObject>& truck);
};

}  // namespace Orvex
