#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

class ToggleGroup;

// An on/off selectable. A click flips it; in a group, turning one on turns the others off, and a
// group that does not allow switching off keeps its last toggle on. The checkmark graphic is
// shown (renderer alpha 1) while on and hidden (0) while off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    enum class ToggleTransition { None, Fade };

    ToggleTransition toggleTransition = ToggleTransition::Fade;
    Ref<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return on; }
    // Raises onValueChanged when the state changes.
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    Ref<ToggleGroup> group() const { return toggleGroup; }
    void SetGroup(Ref<ToggleGroup> newGroup);

    void OnPointerClick(PointerEventData& eventData) override;

    static void Reflect(TypeBuilder<Toggle>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void PlayEffect();

    bool on = false;
    Ref<ToggleGroup> toggleGroup;
};
