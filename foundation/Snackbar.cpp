/*
 * Runs a queue of message bars through one shared bar object. Show adds a request and StartHead
 * starts a coroutine for the head of the queue; that coroutine sets up the bar, moves and fades
 * it, and ends in Finish, which removes the head and starts the next. The two queues are pushed
 * and popped together, so their fronts describe the same request. A non-empty queue with no live
 * routine means the head was cut short, which Resume clears up.
 */
#include "foundation/Snackbar.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/Colors.h"
#include "foundation/SnackbarHost.h"
#include "foundation/SnackbarRoundedCorners.h"
#include "foundation/Utils.h"

namespace Orvex {

// Own copy of what one bar needs, with the colours already resolved, so the caller's string views
// need not outlive Show.
struct Snackbar::Request {
    Ref<Canvas> canvas;
    std::string text;
    Vector3 endPosition;
    Color barColor;
    Color textColor;
    float upOrDownDistance = 40.0f;
    float lerpDuration = 0.2f;
    float waitTime = 3.0f;
    float opacity = 1.0f;
    // Lets Finish tell whether its own request is still the head.
    std::uint64_t id = 0;
};

namespace {

struct SnackbarState {
    std::deque<Snackbar::Request> snackbarPool;  // the queue, first = the one showing now
    std::deque<std::string> snackbarTextPool;    // their texts, same order
    std::uint64_t nextId = 1;
    CoroutineHandle running;  // the head's routine
    Ref<SnackbarHost> host;

    Ref<GameObject> snackbarObject;
    Ref<RectTransform> snackbarRectTransform;
    Ref<Image> image;
    Ref<CanvasGroup> snackbarCanvasGroup;
    Ref<SnackbarRoundedCorners> imageWithRoundedCorners;
    Ref<GameObject> snackbarTextObject;
    Ref<RectTransform> textRectTransform;
    Ref<Text> snackbarText;
    Vector3 startPosition;
    float elapsedTime = 0.0f;
    // Game time at which the current slide began.
    double timePoint = 0.0;
};

SnackbarState& State() {
    static auto& state = *new SnackbarState();
    return state;
}

// True while the parts the routine writes to are alive; the rounded corners are left out because
// no later step reads them.
bool BarExists() {
    const SnackbarState& s = State();
    return s.snackbarObject && s.snackbarRectTransform && s.snackbarText && s.snackbarCanvasGroup && s.image;
}

}  // namespace

void Snackbar::ClearState() {
    State() = SnackbarState();
}

Ref<GameObject> Snackbar::BarObject() {
    return State().snackbarObject;
}

const std::deque<std::string>& Snackbar::QueuedTexts() {
    return State().snackbarTextPool;
}

void Snackbar::Show(Ref<Canvas> canvas, const std::string& text, Vector3 endPosition,
                    std::string_view barColor, std::string_view textColor, float upOrDownDistance,
                    float lerpDuration, float waitTime, float opacity) {
    static const bool resetHook = (Engine::AddHook(EngineHook::Reset, [](float) { ClearState(); }), true);
    (void)resetHook;
    SnackbarState& s = State();
    // Must come before the duplicate check, or the text of a stopped head would still count as
    // showing and block the same message.
    Resume();
    // Compares the text alone, so the same words in another colour or position are ignored too.
    if (std::find(s.snackbarTextPool.begin(), s.snackbarTextPool.end(), text) != s.snackbarTextPool.end())
        return;
    Request request;
    request.canvas = canvas;
    request.text = text;
    request.endPosition = endPosition;
    request.barColor = Colors::GetColorFromPool(barColor);
    request.textColor = Colors::GetColorFromPool(textColor);
    request.upOrDownDistance = upOrDownDistance;
    request.lerpDuration = lerpDuration;
    request.waitTime = waitTime;
    request.opacity = opacity;
    request.id = s.nextId++;
    s.snackbarTextPool.push_back(text);
    s.snackbarPool.push_back(std::move(request));
    // A size of 1 means nothing was showing; otherwise the Finish of an earlier bar gets to this
    // request.
    if (s.snackbarPool.size() == 1) StartHead();
}

void Snackbar::Initialize() {
    SnackbarState& s = State();
    const CoroutineHandle running = s.running;
    // The handle and queue are cleared before Stop, so code that runs during the stop finds an
    // empty queue and Resume has nothing to restart.
    s.running = {};
    s.snackbarPool.clear();
    s.snackbarTextPool.clear();
    if (running) running.Stop();
    if (s.snackbarObject) s.snackbarObject->SetActive(false);
}

void Snackbar::Resume() {
    SnackbarState& s = State();
    if (s.snackbarPool.empty() || s.running) return;
    // The head's routine stopped before its bar finished (its host went away): drop that bar.
    if (s.snackbarObject) s.snackbarObject->SetActive(false);
    s.snackbarPool.pop_front();
    s.snackbarTextPool.pop_front();
    s.running = {};
    StartHead();
}

Ref<SnackbarHost> Snackbar::Host() {
    SnackbarState& s = State();
    if (s.host && s.host->isActiveAndEnabled() && !s.host->IsDying()) return s.host;
    if (s.host) Object::Destroy(Ref<Object>(s.host->gameObject()));
    Ref<GameObject> object = GameObject::Create("Snackbar Host");
    Object::DontDestroyOnLoad(Ref<Object>(object));
    s.host = object->AddComponent<SnackbarHost>();
    return s.host;
}

void Snackbar::StartHead() {
    SnackbarState& s = State();
    while (!s.snackbarPool.empty()) {
        // No bar and no canvas to make one under: the request is dropped, not shown under a dead canvas.
        if (!BarExists() && !s.snackbarPool.front().canvas) {
            s.snackbarPool.pop_front();
            s.snackbarTextPool.pop_front();
            continue;
        }
        // The routine always suspends at least once, so the handle is live when it returns.
        s.running = Host()->StartCoroutine(CreateSnackbar(s.snackbarPool.front()));
        if (s.running) return;
        s.snackbarPool.pop_front();  // the host refused the routine; go on with the next
        s.snackbarTextPool.pop_front();
    }
}

void Snackbar::Finish(std::uint64_t id) {
    SnackbarState& s = State();
    if (s.snackbarObject) s.snackbarObject->SetActive(false);
    // After Initialize or a dropped head the front may be another request, which a late call must
    // not remove.
    if (s.snackbarPool.empty() || s.snackbarPool.front().id != id) return;
    s.snackbarPool.pop_front();
    s.snackbarTextPool.pop_front();
    // Cleared before StartHead; doing it afterwards would erase the handle of the next routine.
    s.running = {};
    StartHead();
}

void Snackbar::CreateBar(Ref<Canvas> canvas) {
    SnackbarState& s = State();
    s.snackbarObject = GameObject::Create("Snackbar", canvas->transform());
    s.snackbarRectTransform = s.snackbarObject->AddComponent<RectTransform>();
    RectTransform& bar = *s.snackbarRectTransform;
    // Anchors and pivot at bottom centre make the anchored y the gap under the bar: y = 80 leaves
    // 80 units between the canvas bottom and the bar's lower edge.
    bar.SetAnchorMin({0.5f, 0.0f});
    bar.SetAnchorMax({0.5f, 0.0f});
    bar.SetPivot({0.5f, 0.0f});
    bar.SetLocalScale(Vector3::one);
    bar.SetSizeDelta({600.0f, 100.0f});
    s.image = s.snackbarObject->AddComponent<Image>();
    s.image->raycastTarget = false;
    s.image->maskable = false;
    s.imageWithRoundedCorners = s.snackbarObject->AddComponent<SnackbarRoundedCorners>();
    s.imageWithRoundedCorners->radius = 25.0f;
    s.snackbarCanvasGroup = s.snackbarObject->AddComponent<CanvasGroup>();
    s.snackbarCanvasGroup->alpha = 0.0f;

    s.snackbarTextObject = GameObject::Create("Snackbar Text", s.snackbarObject->transform());
    s.textRectTransform = s.snackbarTextObject->AddComponent<RectTransform>();
    RectTransform& area = *s.textRectTransform;
    // Stretched anchors with zero offsets make the label follow the bar's size.
    area.SetAnchorMin({0.0f, 0.0f});
    area.SetAnchorMax({1.0f, 1.0f});
    area.SetPivot({0.5f, 0.5f});
    area.SetOffsetMin({0.0f, 0.0f});
    area.SetOffsetMax({0.0f, 0.0f});
    area.SetLocalScale(Vector3::one);
    s.snackbarText = s.snackbarTextObject->AddComponent<Text>();
    Text& label = *s.snackbarText;
    label.margin = Vector4(12.0f, 12.0f, 12.0f, 12.0f);
    label.supportRichText = false;
    label.raycastTarget = false;
    label.maskable = false;
    label.resizeTextForBestFit = true;
    label.resizeTextMinSize = 12;
    label.resizeTextMaxSize = 32;
    label.alignment = TextAnchor::MiddleCenter;
}

void Snackbar::SetUpBar(const Request& request, Vector3 startPosition) {
    SnackbarState& s = State();
    // Taken before CreateBar, since a new bar is placed here, while a reused one is moved by the
    // routine's first step.
    const bool existed = BarExists();
    if (!existed) {
        if (s.snackbarObject) Object::DestroyImmediate(Ref<Object>(s.snackbarObject));
        CreateBar(request.canvas);
    }
    s.snackbarObject->SetActive(true);
    s.snackbarText->SetText(request.text);
    s.image->color = request.barColor;
    s.snackbarText->color = request.textColor;
    s.startPosition = startPosition;
    if (!existed) Place(startPosition, s.snackbarCanvasGroup->alpha);
}

void Snackbar::Place(Vector3 anchored, float alpha) {
    SnackbarState& s = State();
    if (!s.snackbarRectTransform) return;
    s.snackbarRectTransform->SetAnchoredPosition({anchored.x, anchored.y});
    // Read after the anchored position is set, so the write below changes z and keeps the new x
    // and y.
    Vector3 local = s.snackbarRectTransform->localPosition();
    local.z = anchored.z;
    s.snackbarRectTransform->SetLocalPosition(local);
    if (s.snackbarCanvasGroup) s.snackbarCanvasGroup->alpha = alpha;
}

// The request is taken by value, so the routine keeps its own copy after the queue entry is
// popped.
Coroutine Snackbar::CreateSnackbar(Request request) {
    SnackbarState& s = State();
    const Vector3 end = request.endPosition;
    // Start x and z are 0 whatever the end position is; an end of (0, 80, 0) and a distance of 40
    // give a start of (0, 40, 0).
    const Vector3 start{0.0f, end.y - request.upOrDownDistance, 0.0f};
    SetUpBar(request, start);
    // The phase's elapsed fraction (not clamped); a zero or negative duration ends the phase at once.
    const auto fraction = [&request, &s] {
        // Written as a negated test so that a NaN duration also ends the phase.
        if (!(request.lerpDuration > 0.0f)) return 1.0f;
        return float((Time::timeAsDouble() - s.timePoint) / double(request.lerpDuration));
    };
    const WaitRef step = Utils::GetWaitFromPool(UPDATE_SPEED);

    s.timePoint = Time::timeAsDouble();
    // The bar is checked again after each wait, as it can be destroyed while the routine is
    // suspended.
    while (BarExists()) {
        const float f = fraction();
        s.elapsedTime = f;
        // With a duration of 0.2 s and 0.03 s elapsed, f is 0.15: a slide from y = 40 to 80 is at
        // y = 46, and opacity 1 gives alpha 0.15.
        Place(start + (end - start) * std::clamp(f, 0.0f, 1.0f), request.opacity * f);
        if (f >= 1.0f) break;
        co_await step;
    }
    // A bar that went with its canvas (a scene change) is over; otherwise stay, then slide out.
    if (BarExists()) co_await Utils::GetWaitFromPool(request.waitTime);

    // The clock restarts here, or the stay would count towards the slide out.
    s.timePoint = Time::timeAsDouble();
    while (BarExists()) {
        const float f = fraction();
        s.elapsedTime = f;
        Place(end + (start - end) * std::clamp(f, 0.0f, 1.0f), request.opacity - request.opacity * f);
        if (!(f < 1.0f)) break;
        co_await step;
    }
    // Reached also when the bar vanished, so the queue moves on either way.
    Finish(request.id);
}

}  // namespace Orvex
