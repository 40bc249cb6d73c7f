/*
 * Tints the driving controls to the player's chosen opacity, handles the extra truck actions and
 * slides the panel of extra buttons in and out. The differential, lift-axle and power-mode
 * handlers change the truck and then ask for the panel to close a second later.
 * ShowHideOtherButtons only flips the wanted state and resets the slide's progress to 0;
 * StepOtherButtons, given the frame time, does the moving until the progress is 1 again. Button
 * positions are captured on first use, each before it is moved, and the targets of both directions
 * come from them.
 */
#include <string>

#include "driving/UIButtons.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Transform.h"
#include "engine/services/Localization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/Differential.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/BackButtonHistoryManager.h"
#include "foundation/Prefs.h"
#include "foundation/Utils.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"
#include "truck/WheelInfo.h"

namespace Orvex {

namespace {

constexpr const char* OtherPath = "Right/Other";
constexpr const char* ShowButtonsPath = "Right/ShowButtons";
constexpr const char* LiftAxlePath = "Right/Other/LiftAxle";
// Where the extra buttons gather (relative to the show button) when hidden, and where the show
// button moves while they are shown.
const Vector2 GatherOffset(-15.0f, 126.0f);
// After a hide the buttons end at the show button's own x, not 15 units to the left as when they
// are first gathered.
const Vector2 HiddenOffset(0.0f, 126.0f);
const Vector2 ShownButtonOffset(-15.0f, 0.0f);

// Gives an empty reference when the root is empty or nothing lies at the path, so callers can
// chain lookups without checking the root first.
Ref<GameObject> Child(const Ref<Transform>& root, const std::string& path) {
    const Ref<Transform> found = root ? root->Find(path) : Ref<Transform>();
    return found ? found->gameObject() : Ref<GameObject>();
}

void Tint(const Ref<Transform>& root, const std::string& path, Color color) {
    const Ref<Transform> found = root ? root->Find(path) : Ref<Transform>();
    if (const Ref<Image> image = found ? found->GetComponent<Image>() : Ref<Image>()) image->color = color;
}

// Every image among the children of a path (each child's own image).
void TintChildren(const Ref<Transform>& root, const std::string& path, Color color) {
    const Ref<Transform> found = root ? root->Find(path) : Ref<Transform>();
    if (!found) return;
    for (int i = 0; i < found->childCount(); ++i)
        if (const Ref<Image> image = found->GetChild(i)->GetComponent<Image>()) image->color = color;
}

}  // namespace

// The tow-truck panel's price, as the scene starts.
void UIButtons::Start() {
    if (const Ref<GameObject> ui = GameObject::Find("UI"))
        if (const Ref<GameObject> price = Child(ui->transform(), "Other/TowTruck/Pay/Text"))
            if (const Ref<Text> text = price->GetComponent<Text>())
                text->SetText(Localization::Get("Pay") + " " + "750");
}

void UIButtons::SetButtonsVisibility() {
    // With an opacity of 0.8, normal becomes white at 0.8 and alpha white at 0.4.
    const float o = Prefs::ControllerOpacity();
    normal = Color(1.0f, 1.0f, 1.0f, o);
    alpha = Color(1.0f, 1.0f, 1.0f, 0.5f * o);
    const Ref<Transform> self = transform();
    for (const char* path : {"Left/Buttons", "Left/Tilt", "Right/Button", "Right/GearManual"})
        TintChildren(self, path, normal);
    if (const Ref<Transform> progressive = self->Find("Right/Progressive"))
        for (int i = 0; i < progressive->childCount(); ++i) {
            // Each child has its own image and a nested Pressed image; TintChildren looks only at
            // direct children and would miss the second.
            const Ref<Transform> child = progressive->GetChild(i);
            if (const Ref<Image> image = child->GetComponent<Image>()) image->color = normal;
            Tint(child, "Pressed", normal);
        }
    for (const char* path :
         {"Left/SteeringWheel/Wheel/Image", "Left/SteeringWheel/LeftIndicator",
          "Left/SteeringWheel/RightIndicator", "Left/SteeringWheel/Flash", "Right/Gear/CurrentGear",
          "Right/Retarder/Activate", "Right/CruiseControl/Button", "Right/ShowButtons"})
        Tint(self, path, normal);
    for (const char* path :
         {"Right/Retarder/Increase/Increase", "Right/Retarder/Decrease/Decrease",
          "Right/CruiseControl/Increase/Increase", "Right/CruiseControl/Decrease/Decrease"})
        Tint(self, path, alpha);
    // These buttons sit under UI/Other, so they are looked up by scene path and not from this
    // component's transform.
    if (const Ref<GameObject> other = GameObject::Find("UI/Other")) {
        for (const char* path :
             {"MidButtons/Headlights", "MidButtons/HandBrake", "MidButtons/Wipers", "MidButtons/Camera"})
            Tint(other->transform(), path, normal);
        if (const Ref<GameObject> label = Child(other->transform(), "MidButtons/Wipers/Text"))
            if (const Ref<Text> text = label->GetComponent<Text>()) text->color = Color(0.5f, 0.5f, 0.5f, o);
    }
    if (guages) Tint(guages, "MidBg/ShowHide/Arrow", normal);
}

void UIButtons::DifferentialLock() {
    // The flag flips first and everything else is derived from it, so the controller, the
    // differential and the saved 1 or 0 agree. A missing controller or vehicle is skipped, while
    // the flag and the setting still change.
    isDiffLocked = !isDiffLocked;
    if (controller) controller->differentialLocked = isDiffLocked;
    if (vehicle)
        vehicle->differential().SetType(isDiffLocked ? VehiclePhysics::DifferentialType::Locked
                                                     : VehiclePhysics::DifferentialType::Open);
    diffLock.Set(isDiffLocked ? 1 : 0);
    HideOtherButtons();
}

void UIButtons::LiftAxle() {
    const Ref<Transform> found = transform()->Find(LiftAxlePath);
    const Ref<Button> button = found ? found->GetComponent<Button>() : Ref<Button>();
    // A button that is not interactable ends the press here, before the label or the axle is
    // touched.
    if (!button || !button->interactable()) return;
    const Ref<WheelInfo> wheels = controller ? controller->GetComponent<WheelInfo>() : Ref<WheelInfo>();
    // The label is picked from lifted as it stands before LiftAxleChanged runs below, so moving
    // that call up could change which text is chosen. Without a WheelInfo the text is DropAxle.
    if (const Ref<GameObject> label = Child(found, "Text"))
        if (const Ref<Text> text = label->GetComponent<Text>())
            text->SetText(Localization::Get(wheels && wheels->lifted ? "LiftAxle" : "DropAxle"));
    Click();
    if (wheels) wheels->LiftAxleChanged();
    HideOtherButtons();
}

void UIButtons::PowerMode() {
    isPowerModeOn = !isPowerModeOn;
    if (controller) controller->SetPowerMode(isPowerModeOn);
    pwrMode.Set(isPowerModeOn ? 1 : 0);
    HideOtherButtons();
}

void UIButtons::RespawnVehicle() {
    Click();
    if (controller) controller->RecoverVehicle();
}

void UIButtons::ConnectTrailer() {
    Click();
}

void UIButtons::SetBackAction(const std::string& type) {
    // Only towTruck registers a back handler. The handler's own call with "default" returns here,
    // so it adds no further entry.
    if (type != "towTruck") return;
    const Ref<BackButtonHistoryManager> back = BackButtonHistoryManager::Instance();
    if (!back) return;
    back->AddToBackButton(
        [this] {
            if (const Ref<GameObject> ui = GameObject::Find("UI"))
                if (const Ref<GameObject> towTruck = Child(ui->transform(), "Other/TowTruck"))
                    towTruck->SetActive(false);
            SetBackAction("default");
        },
        false, true);
}

void UIButtons::ShowMessage(const std::string& message) {
    Utils::ShowSnackbar(Ref<Behaviour>(this), FindObjectOfType<Canvas>(), message);
}

// The extra-buttons panel ------------------------------------------------------------------------

void UIButtons::CaptureOtherButtons() {
    const Ref<Transform> other = transform()->Find(OtherPath);
    const Ref<Transform> show = transform()->Find(ShowButtonsPath);
    showButtons = show ? RefCast<RectTransform>(show) : Ref<RectTransform>();
    // Taken before the show button first moves, because every later slide target except the
    // buttons' open positions is an offset from it.
    otherButtonsStartPoint = showButtons ? showButtons->anchoredPosition() : Vector2();
    if (!other) return;
    for (int i = 0; i < other->childCount(); ++i) {
        const Ref<RectTransform> button = RefCast<RectTransform>(other->GetChild(i));
        // A skipped child enters neither list, which keeps otherButtons[i] and
        // otherButtonsOrgPos[i] about the same button.
        if (!button) continue;
        otherButtons.push_back(button);
        // The laid-out position must be saved before the next line moves the button; it is the
        // target when the panel opens.
        otherButtonsOrgPos.push_back(button->anchoredPosition());
        button->SetAnchoredPosition(otherButtonsStartPoint + GatherOffset);
    }
}

void UIButtons::SetOtherTextsVisible(bool visible) {
    // Remembered so that StepOtherButtons switches the labels on once per opening and not on every
    // frame.
    isTextVisible = visible;
    for (const Ref<RectTransform>& button : otherButtons)
        if (const Ref<GameObject> text = button ? Child(button, "Text") : Ref<GameObject>())
            text->SetActive(visible);
}

// A press during a slide does nothing at all: the pending automatic hide stays too.
void UIButtons::ShowHideOtherButtons() {
    // The exact comparison works because StepOtherButtons assigns 1.0f itself when a slide ends.
    if (otherButtonsAnimLerp != 1.0f) return;
    // Cancels the timer of the current opening, so that it cannot close a later opening too early.
    hideOtherCo.Stop();
    if (otherButtons.empty()) CaptureOtherButtons();
    otherButtonsAnimLerp = 0.0f;
    isOtherButtonsVisible = !isOtherButtonsVisible;
    const Ref<GameObject> marker = Child(transform(), std::string(ShowButtonsPath) + "/On");
    if (!isOtherButtonsVisible) {
        SetOtherTextsVisible(false);
        SetWindowsUpPressed(false);
        SetWindowsDownPressed(false);
        // While the panel is closed, the marker shows that power mode or the differential lock is
        // still on.
        if (marker) marker->SetActive(isPowerModeOn || isDiffLocked);
        return;
    }
    // The last hide switched the panel object off, so it must be active again for the slide to be
    // seen.
    if (const Ref<GameObject> other = Child(transform(), OtherPath)) other->SetActive(true);
    hideOtherCo = StartCoroutine(AutoHideOtherButtons());
    if (marker) marker->SetActive(false);
}

void UIButtons::HideOtherButtons() {
    if (isActiveAndEnabled()) StartCoroutine(HideOtherButtonsLater());
}

Coroutine UIButtons::HideOtherButtonsLater() {
    co_await WaitForSeconds(1.0f);
    // The panel may have been closed during the wait, and without this check the toggle would open
    // it again.
    if (isOtherButtonsVisible) ShowHideOtherButtons();
}

// The shown panel hides itself after 10 s.
Coroutine UIButtons::AutoHideOtherButtons() {
    co_await WaitForSeconds(10.0f);
    hideOtherCo = {};  // ends here: the hide below must not stop this routine
    if (isOtherButtonsVisible) ShowHideOtherButtons();
}

void UIButtons::StepOtherButtons(float frameTime) {
    if (isOtherButtonsVisible == lastOtherButtonsState) return;
    // Each step covers a share of what is left, so the slide starts fast and slows down. At 60
    // frames per second the share is 0.05: progress goes 0.05, 0.0975 and so on, passes 0.4 after
    // about 10 frames and 0.85 after about 37. The clamp keeps a long frame from overshooting 1.
    otherButtonsAnimLerp += (1.0f - otherButtonsAnimLerp) * Mathf::Clamp01(3.0f * frameTime);
    const Ref<GameObject> other = Child(transform(), OtherPath);
    if (otherButtonsAnimLerp > 0.4f) {
        if (!isOtherButtonsVisible && other) other->SetActive(false);
        if (isOtherButtonsVisible && !isTextVisible) SetOtherTextsVisible(true);
    }
    if (otherButtonsAnimLerp > 0.85f) {
        // The easing would only creep towards 1, so it is cut off here. Setting exactly 1 makes
        // the moves below land on their targets and lets ShowHideOtherButtons accept the next
        // press.
        otherButtonsAnimLerp = 1.0f;
        lastOtherButtonsState = isOtherButtonsVisible;
    }
    const float k = Mathf::Clamp01(otherButtonsAnimLerp);
    for (std::size_t i = 0; i < otherButtons.size(); ++i) {
        const Ref<RectTransform>& button = otherButtons[i];
        if (!button) continue;
        const Vector2 target =
            isOtherButtonsVisible ? otherButtonsOrgPos[i] : otherButtonsStartPoint + HiddenOffset;
        const Vector2 at = button->anchoredPosition();
        // k is a share of the distance still left, not of the whole path. A button 100 units away
        // moves 5 at k = 0.05, then about 9.3 of the remaining 95 at k = 0.0975.
        button->SetAnchoredPosition(at + (target - at) * k);
    }
    if (showButtons) {
        const Vector2 target =
            isOtherButtonsVisible ? otherButtonsStartPoint + ShownButtonOffset : otherButtonsStartPoint;
        const Vector2 at = showButtons->anchoredPosition();
        showButtons->SetAnchoredPosition(at + (target - at) * k);
    }
}

}  // namespace Orvex
