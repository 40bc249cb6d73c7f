/*
 * Builds the consent question as a tree of UI objects and hands the player's answer to a single
 * stored callback. Show creates the tree and then records the form and callback in one shared
 * state; a button's click listener leads to AnswerConsentForm, which clears that state, destroys
 * the form and calls back. Press finds a button by its object path and fires the same listener, so
 * both routes end alike. An engine reset drops form and callback without an answer.
 */
#include "engine/services/ConsentForm.h"

#include <string>

#include "engine/core/Color.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

// Form and callback are set together and cleared together; an empty form means that no question is
// open.
struct ConsentFormState {
    Ref<GameObject> form;
    std::function<void(bool)> answered;
};

ConsentFormState& FormState() {
    static ConsentFormState state;
    // A function static, so the hook is registered once, on first use, however often the state is
    // fetched.
    [[maybe_unused]] static const auto hook =
        Engine::AddHook(EngineHook::Reset, [](float) { FormState() = ConsentFormState{}; });
    return state;
}

// Anchors are fractions of the parent, and zero offsets put the edges exactly on them. On a 1080 x
// 2340 canvas the panel's 0.06 to 0.94 and 0.32 to 0.68 give about 950 x 842 units.
Ref<RectTransform> PlaceConsentRect(const Ref<GameObject>& object, Vector2 anchorMin, Vector2 anchorMax) {
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot({0.5f, 0.5f});
    rect->SetOffsetMin({0.0f, 0.0f});
    rect->SetOffsetMax({0.0f, 0.0f});
    rect->SetLocalScale(Vector3::one);
    return rect;
}

void AddConsentText(const Ref<GameObject>& parent, const char* name, const std::string& content, int size,
                    Vector2 anchorMin, Vector2 anchorMax) {
    const Ref<GameObject> object = GameObject::Create(name, parent->transform());
    PlaceConsentRect(object, anchorMin, anchorMax);
    const Ref<Text> text = object->AddComponent<Text>();
    text->SetText(content);
    text->fontSize = size;
    text->alignment = TextAnchor::MiddleCenter;
    text->supportRichText = false;
    // Keeps a label from taking the press meant for the button image beneath it.
    text->raycastTarget = false;
    text->resizeTextForBestFit = true;
}

// Closes the form before it reports the answer. The callback is moved out and the state emptied
// first, so the callback finds no form shown and may call Show again without being refused or
// having its new callback overwritten.
void AnswerConsentForm(bool accept) {
    ConsentFormState& state = FormState();
    auto answered = std::move(state.answered);
    state.answered = nullptr;
    if (state.form) Object::Destroy(state.form);
    state.form = {};
    if (answered) answered(accept);
}

void AddConsentButton(const Ref<GameObject>& parent, const char* label, bool accept, Vector2 anchorMin,
                      Vector2 anchorMax) {
    // The label is also the object's name, and Press looks the buttons up as "Panel/Accept" and
    // "Panel/Decline"; changing a label means changing those paths too.
    const Ref<GameObject> object = GameObject::Create(label, parent->transform());
    PlaceConsentRect(object, anchorMin, anchorMax);
    object->AddComponent<Image>()->color =
        accept ? Color(0.18f, 0.45f, 0.85f, 1.0f) : Color(0.3f, 0.31f, 0.34f, 1.0f);
    // The listener captures only the answer; form and callback are looked up in the shared state
    // at the time of the click.
    object->AddComponent<Button>()->onClick.AddListener([accept] { AnswerConsentForm(accept); });
    AddConsentText(object, "Label", label, 40, {0.0f, 0.0f}, {1.0f, 1.0f});
}

}  // namespace

bool ConsentForm::Show(std::function<void(bool accepted)> answered) {
    ConsentFormState& state = FormState();
    // Refused before anything is created, so the open form and its callback stay untouched.
    if (state.form) return false;
    const Ref<GameObject> form = GameObject::Create(ObjectName);
    // The form is created without a parent and must survive a scene change, or the question would
    // vanish unanswered.
    Object::DontDestroyOnLoad(form);
    PlaceConsentRect(form, {0.0f, 0.0f}, {1.0f, 1.0f});
    const Ref<Canvas> canvas = form->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = SortingOrder;
    // Laid out for a 1080 x 2340 portrait screen, as the game's canvases are.
    const Ref<CanvasScaler> scaler = form->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080.0f, 2340.0f};
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    form->AddComponent<GraphicRaycaster>();
    // A dimmed backdrop that also keeps presses from the game below.
    form->AddComponent<Image>()->color = Color(0.0f, 0.0f, 0.0f, 0.6f);
    const Ref<GameObject> panel = GameObject::Create("Panel", form->transform());
    PlaceConsentRect(panel, {0.06f, 0.32f}, {0.94f, 0.68f});
    panel->AddComponent<Image>()->color = Color(0.08f, 0.09f, 0.11f, 0.97f);
    AddConsentText(panel, "Title", "Your privacy", 56, {0.05f, 0.75f}, {0.95f, 0.95f});
    AddConsentText(panel, "Text",
                   "May this game record how it is played (anonymous usage events) and use your "
                   "computer's user name as your player name? You can play either way.",
                   32, {0.05f, 0.3f}, {0.95f, 0.75f});
    AddConsentButton(panel, "Accept", true, {0.55f, 0.06f}, {0.95f, 0.24f});
    AddConsentButton(panel, "Decline", false, {0.05f, 0.06f}, {0.45f, 0.24f});
    // Recorded only once the whole tree stands, so IsShown, Current and Press do not meet a
    // half-built form.
    state.form = form;
    state.answered = std::move(answered);
    return true;
}

bool ConsentForm::IsShown() {
    return static_cast<bool>(FormState().form);
}

Ref<GameObject> ConsentForm::Current() {
    return FormState().form;
}

// Returns false when no form is open or the button cannot be found. Otherwise the callback has
// already run when this returns, since the listener is invoked directly.
bool ConsentForm::Press(bool accept) {
    // A reference of its own, because the click empties the one in the shared state.
    const Ref<GameObject> form = FormState().form;
    if (!form) return false;
    const Ref<Transform> button = form->transform()->Find(accept ? "Panel/Accept" : "Panel/Decline");
    if (!button) return false;
    const Ref<Button> press = button->GetComponent<Button>();
    if (!press) return false;
    press->onClick.Invoke();
    return true;
}
