#pragma once
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"
#include "engine/ui/EventHandlers.h"
#include "foundation/Utils.h"

template <class T>
class TypeBuilder;
class Image;
class RectTransform;
class Text;

namespace Orvex {

class AniMate;

// An on/off switch: a release on it flips the state while interactable, and the track, knob and
// label take the state's colours, animated from whatever colour they show (each tween reads its
// colours when it starts), or at once with the disabled colours when not interactable.
// onSwitch carries the new state; the WithoutNotify forms do not raise it.
class SwitchToggleButton : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool editorPreview = false;  // edit-time preview; not used while playing
    bool isOn = false;
    bool interactable = true;
    Ref<RectTransform> handleArea;  // the track's rectangle; animated refreshes need it
    Ref<Image> handle;
    Ref<Image> background;
    Ref<Text> labelText;
    Utils::Easings handleTweenEase = Utils::Easings::Linear;
    float handleTweenDuration = 0.15f;
    Color disabledBackgroundColor{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledHandleColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color disabledLabelColor{0.4f, 0.4f, 0.4f, 1.0f};
    Color backgroundOffColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color handleOffColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color labelOffColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string labelOffText = "Off";
    Color backgroundOnColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color handleOnColor{0.5f, 0.5f, 0.5f, 1.0f};
    Color labelOnColor{0.5f, 0.5f, 0.5f, 1.0f};
    std::string labelOnText = "On";
    Event<bool> onSwitch;

    bool _animatesInitialized = false;
    std::shared_ptr<AniMate> _backgroundAniColor;
    std::shared_ptr<AniMate> _handleAniColor;
    std::shared_ptr<AniMate> _handleAniMove;  // stays empty: the knob never moves
    std::shared_ptr<AniMate> _textAniColor;

    void SetSwitchState(bool state, bool updateVisualsImmediatly = false);
    void Switch() { SetSwitchState(!isOn); }
    void SetSwitchStateWithoutNotify(bool state, bool updateVisualsImmediatly = false);
    void SwitchWithoutNotify() { SetSwitchStateWithoutNotify(!isOn); }
    void ImmediatelyUpdateVisuals();
    void UpdateVisuals();
    void Initialize();

    bool ValidateHandleArea() const { return static_cast<bool>(handleArea); }
    bool ValidateHandle() const { return static_cast<bool>(handle); }
    bool ValidateLabel() const { return static_cast<bool>(labelText); }
    bool ValidateBackground() const { return static_cast<bool>(background); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<SwitchToggleButton>& type);

protected:
    void Awake() override;

private:
    void Apply(bool state, bool updateVisualsImmediatly);
    void InitializeAnimates();
    void ShowLabelText();
};

}  // namespace Orvex
