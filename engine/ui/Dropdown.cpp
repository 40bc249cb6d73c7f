/*
 * Opens the option list by copying the template and closes it by destroying the copy; the handle
 * to that copy is also the open state that IsExpanded reports. A click switches between Show and
 * Hide. Show builds the list, a blocker one sorting step beneath it and one item per option, and
 * both the items and the blocker lead back to Hide. An item first stores its index through
 * SetValue, and changes made through the methods here refresh the caption by RefreshShownValue.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace {

// The open list and its blocker sort above everything else on screen.
constexpr int ListSortingOrder = 30000;

// Adds the canvas and the raycaster only where they are missing, so a template that brings its own
// keeps them, but the sorting is overridden in either case.
void GiveOwnCanvas(GameObject& object, int sortingOrder) {
    Ref<Canvas> canvas = object.GetComponent<Canvas>();
    if (!canvas) canvas = object.AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
    if (!object.GetComponent<GraphicRaycaster>()) object.AddComponent<GraphicRaycaster>();
}

}  // namespace

void Dropdown::Set(int value, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0. No options is a case of its own, because
    // std::clamp needs an upper bound that is not below the lower one and size - 1 would be -1.
    const int clamped = options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options.size()) - 1);
    if (clamped == current) return;
    // The value and the caption change before the event, so a listener that reads them sees the
    // new choice.
    current = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(current);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options.push_back({text, {}});
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& added) {
    options.insert(options.end(), added.begin(), added.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    // Resets the choice directly, so no onValueChanged is raised.
    current = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    // An index outside the options gives an empty text and no sprite, so clearing the options
    // blanks the caption instead of reading past the end.
    const OptionData shown =
        current >= 0 && current < static_cast<int>(options.size()) ? options[current] : OptionData{};
    if (captionText) captionText->SetText(shown.text);
    if (captionImage) {
        captionImage->sprite = shown.image;
        captionImage->SetEnabled(static_cast<bool>(shown.image));
    }
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    if (IsExpanded()) {
        Hide();
    } else {
        Show();
    }
}

Ref<GameObject> Dropdown::MakeBlocker(Ref<Transform> under) {
    const Ref<GameObject> object = GameObject::Create("Blocker", under);
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    // Anchors in opposite corners with a zero size delta stretch the rectangle over its whole
    // parent.
    rect->SetAnchorMin(Vector2::zero);
    rect->SetAnchorMax(Vector2::one);
    rect->SetSizeDelta(Vector2::zero);
    rect->SetAnchoredPosition(Vector2::zero);
    // 29999 against the list's 30000: clicks on the list reach its items, and clicks beside it
    // land on the blocker.
    GiveOwnCanvas(*object.Get(), ListSortingOrder - 1);
    object->AddComponent<Image>()->color = Color::clear;
    // The listener keeps a handle and tests it, so a click after the dropdown is destroyed does
    // nothing.
    const Ref<Dropdown> self(this);
    object->AddComponent<Button>()->onClick.AddListener([self] {
        if (self) self->Hide();
    });
    return object;
}

void Dropdown::Show() {
    if (IsExpanded() || !isActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    if (!templateRect) {
        Log::Error("Dropdown", name() + ": no template for the list");
        return;
    }
    const Ref<Canvas> ownCanvas = GetComponentInParent<Canvas>();
    if (!ownCanvas) return;
    const Ref<Transform> root = ownCanvas->rootCanvas()->transform();
    // The list is made where the template is, so it keeps its place next to the dropdown.
    list = Instantiate(templateRect->gameObject(), templateRect->parent());
    if (!list) return;
    list->SetName("Dropdown List");
    list->SetActive(true);
    GiveOwnCanvas(*list.Get(), ListSortingOrder);
    // Placed under the root canvas, not beside the list, so that it covers the whole canvas. It
    // exists before the item check below, whose failure path removes both through Hide.
    blocker = MakeBlocker(root);

    const Ref<Toggle> itemTemplate = list->GetComponentInChildren<Toggle>(true);
    if (!itemTemplate) {
        Log::Error("Dropdown", name() + ": the list template has no toggle item");
        Hide();
        return;
    }
    const Ref<GameObject> itemObject = itemTemplate->gameObject();
    const Ref<Transform> itemParent = itemObject->transform()->parent();
    const Ref<Dropdown> self(this);
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const Ref<GameObject> item = Instantiate(itemObject, itemParent);
        item->SetName("Item " + std::to_string(i) + ": " + options[i].text);
        item->SetActive(true);
        if (const Ref<Text> label = item->GetComponentInChildren<Text>(true)) label->SetText(options[i].text);
        if (options[i].image) {
            for (const Ref<Image>& image : item->GetComponentsInChildren<Image>(true)) {
                if (image->gameObject() == item) continue;  // the item's own background
                image->sprite = options[i].image;
                break;
            }
        }
        const Ref<Toggle> toggle = item->GetComponent<Toggle>();
        // Marking the current item must not notify: a notification is taken as a choice and closes
        // the list.
        toggle->SetIsOnWithoutNotify(i == current);
        toggle->onValueChanged.AddListener([self, i](bool on) {
            (void)on;  // any press on an item chooses it, the current one included
            if (!self) return;
            // Choosing the current option again returns early in Set without an event, and the
            // list still closes.
            self->SetValue(i);
            self->Hide();
        });
        items.push_back(item);
    }
    // The pattern item is hidden only after the last copy is made. It is not in `items`, so an
    // index there matches the option's index.
    itemObject->SetActive(false);
}

// Works in any state, so OnDisable and a failed Show can call it without a check. Clearing the
// handles makes IsExpanded false at once, whenever the objects themselves go.
void Dropdown::Hide() {
    items.clear();
    if (list) Object::Destroy(Ref<Object>(list.Get()));
    if (blocker) Object::Destroy(Ref<Object>(blocker.Get()));
    list = {};
    blocker = {};
}

void Dropdown::OnDisable() {
    // The blocker hangs under the root canvas, so it would stay over the screen if a disabled
    // dropdown left it there.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OptionData::Reflect(TypeBuilder<Dropdown::OptionData>& type) {
    type.Field("text", &Dropdown::OptionData::text).Field("image", &Dropdown::OptionData::image);
}

void Dropdown::Reflect(TypeBuilder<Dropdown>& type) {
    // `value` is written through the silent setter, so setting it by reflection clamps it to the
    // options but raises no onValueChanged.
    type.Base<Selectable>()
        .Field("templateRect", &Dropdown::templateRect)
        .Field("captionText", &Dropdown::captionText)
        .Field("captionImage", &Dropdown::captionImage)
        .Field("options", &Dropdown::options)
        .Property("value", &Dropdown::value, &Dropdown::SetValueWithoutNotify)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
}
