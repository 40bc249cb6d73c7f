#pragma once
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

// A selectable that raises onClick when a press on it is released on it, while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
    // Clicks from code (keyboard submit); does nothing when not active or not interactable.
    void Press();

    static void Reflect(TypeBuilder<Button>& type);
};
