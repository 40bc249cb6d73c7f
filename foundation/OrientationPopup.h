#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Orvex {

// Asks a new player once which orientation to use: the panel shows at the first start only
// (the plain key "OrientationShown" is set as it shows on a visible screen, answered or not; a
// headless run leaves it for the first run with a window), and each of its two
// buttons asks for confirmation in a dialog before the choice is stored.
// Choosing portrait only stores the setting; landscape also applies it at once.
class OrientationPopup : public Behaviour {
public:
    Ref<GameObject> content;  // the panel

    // Bound to the panel's buttons: opens the "Select Portrait" or "Select Landscape" dialog.
    void OrientationSelected(bool isPortrait);
    void ApplyOrientation(bool isPortrait);

    static void Reflect(TypeBuilder<OrientationPopup>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;
};

}  // namespace Orvex
