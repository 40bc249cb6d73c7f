#pragma once
#include <functional>
#include <memory>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

class CanvasGroup;
class GameObject;
class Image;

namespace Orvex {

class AniMate;

// The full-screen cover that hides scene loads: fades it in or out and calls back at the end, and
// plays the phone-rotation animation of the orientation switch.
// - At most one fade runs: a new one replaces it, and the replaced fade's callback never runs.
class TransitionController : public Behaviour, public SceneSingleton<TransitionController> {
public:
    Ref<CanvasGroup> fadeGroup;
    float fadeSeconds = 1.0f;
    Ref<Image> phoneLandscape;
    Ref<Image> phonePortrait;
    Ref<GameObject> loadingText;
    Ref<Image> icon;

    // true covers the screen (alpha 0 to 1), false reveals it, over fadeSeconds after `delay`.
    // Without a cover the error is logged and `callback` runs at once.
    void Fade(bool state, float delay, std::function<void()> callback = {});
    // Covers, calls `callback`, turns the phone pictures, then reveals after 1 s.
    void RotatePhone(bool toLandscape, std::function<void()> callback = {});
    // The running fade, if any.
    const std::shared_ptr<AniMate>& fadeAniMate() const { return _fadeAniMate; }

    static void Reflect(TypeBuilder<TransitionController>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    void BeginRotatePhone(bool toLandscape);
    void RestoreLoadingScreen();

    std::shared_ptr<AniMate> _fadeAniMate;
};

}  // namespace Orvex
