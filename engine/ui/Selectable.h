#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/ui/ColorBlock.h"
#include "engine/ui/EventHandlers.h"

template <class T>
class TypeBuilder;

class Graphic;

// A widget the player can press: it has an interactable switch, follows the pointer through
// normal, highlighted, pressed, selected and disabled states, and tints its target graphic by
// state. It is interactable only when its own switch and every alpha group above allow it.
class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap, Animation };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return interactableSelf; }
    void SetInteractable(bool value);
    // The own switch and the alpha groups above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool IsPressed() const { return isPointerDown && isPointerInside && IsInteractable(); }

    // Makes this the event system's selected object.
    void Select();
    // Applies the tint of the current state to the target graphic.
    void RefreshTransition();

    // Enabled selectables, for the per-frame refresh of their states.
    static const std::vector<Ref<Selectable>>& AllSelectables();

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

    static void Reflect(TypeBuilder<Selectable>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    bool isPointerInside = false;
    bool isPointerDown = false;
    bool hasSelection = false;

private:
    bool interactableSelf = true;
    SelectionState lastApplied = SelectionState::Normal;
    bool applied = false;
};
