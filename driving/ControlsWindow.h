#pragma once
#include <string>
#include <vector>

#include "engine/scene/Coroutine.h"
#include "foundation/UIWindow.h"
#include "game/ControlsWindowRole.h"
#include "game/Enums.h"
#include "game/OpacityWindowRole.h"

template <class T>
class TypeBuilder;
class CanvasGroup;
class Image;
class Sprite;

namespace Orvex {

class ControlGroup;
class UIManager;

// The driving screen's window "Controls" on "UI/Controller": its control groups show the controls
// made for the stored orientation and scheme; it carries the press and release entry points of the
// pedals, steering buttons, horn and turn signals, the D/N/R selector, its opacity and a hidden state.
class ControlsWindow : public UIWindow, public ControlsWindowRole, public OpacityWindowRole {
public:
    struct GearImages {
        Ref<Image> portrait;
        Ref<Image> landscape;
        static void Reflect(TypeBuilder<GearImages>& type);
    };

    Ref<CanvasGroup> canvasGroup;
    GearImages gearImage;
    Ref<Sprite> gearD;
    Ref<Sprite> gearN;
    Ref<Sprite> gearR;
    std::vector<Ref<ControlGroup>> controlGroups;
    bool _controlsHidden = false;
    CoroutineHandle _alertResponseRoutine;
    int _lightStateBeforeFlash = 0;
    bool flashingLights = false;

    void GetControlGroups();
    // The first group of that name, or empty.
    Ref<ControlGroup> GetControlGroup(const std::string& groupName) const;
    bool ControlsHidden() const { return _controlsHidden; }
    // True always hides; false is ignored while the player walks.
    void SetControlsHidden(bool hidden);

    void UpdateControls() override;
    void UpdateOpacity() override;
    void SetGear(const std::string& targetGear);
    void SetThrottlePressed(bool pressed);
    void SetBrakePressed(bool pressed);
    void SetSteeringLeftPressed(bool pressed);
    void SetSteeringRightPressed(bool pressed);
    void SetHorn(bool state);
    void FlashLights(bool state);
    void NextCameraMode();
    void SetIndicatorUIVisual(Enums::IndicatorState state);
    void SignalLeft();
    void SignalRight();

    static void Reflect(TypeBuilder<ControlsWindow>& type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void ShowGear(const Ref<Sprite>& picture);
    Coroutine AnswerHorn(float delaySeconds);
    Ref<UIManager> orientationSource;
    std::uint64_t orientationListener = 0;
};

}  // namespace Orvex
