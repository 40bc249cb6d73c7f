#pragma once
#include <functional>

#include "engine/scene/Ref.h"

class GameObject;

// The consent question on screen: a canvas of its own above the game's, on an object kept across
// scene loads, with a title, a short text and the buttons "Accept" and "Decline". Pressing one
// removes the form and calls back on the main thread with the answer (true accepted).
// Main thread only; at most one form is shown at a time.
class ConsentForm {
public:
    static constexpr int SortingOrder = 30000;
    static constexpr const char* ObjectName = "Consent Form";

    // Shows the form; a form already shown keeps its first callback and this one is refused (false).
    static bool Show(std::function<void(bool accepted)> answered);
    static bool IsShown();
    // The form's object while it is shown.
    static Ref<GameObject> Current();
    // Presses the form's button, as the pointer would.
    static bool Press(bool accept);
};
