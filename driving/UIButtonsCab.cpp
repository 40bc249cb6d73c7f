/*
 * Runs the panel's horn, wipers, side windows and camera button. Horn toggles the sound and may
 * schedule one delayed answer through AnswerHorn. The window setters only record which button is
 * held and silence the matching sound; StepWindows then moves the shared sideWindowPosition by the
 * frame time and places the truck's window transforms from it. Missing trucks or sounds are
 * skipped, while the panel's own state still changes.
 */
#include <algorithm>
#include <string>

#include "driving/HornAlert.h"
#include "driving/NewVehicleCameraController.h"
#include "driving/UIButtons.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "truck/Interior.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

void UIButtons::Horn() {
    VehicleAudio* audio = controller ? controller->vehicleAudio.Get() : nullptr;
    AudioSource* horn = audio ? audio->extras.horn.Get() : nullptr;
    // The flag toggles even without a horn source, so a second press always counts as the release.
    if (isHornPressing) {
        isHornPressing = false;
        if (horn) {
            horn->Stop();
            horn->SetEnabled(false);
        }
        // The closing sound belongs to the release only and needs both the truck's hasHornEnd flag
        // and a source.
        if (audio && audio->hasHornEnd && audio->extras.hornEnd) audio->extras.hornEnd->Play();
        return;
    }
    isHornPressing = true;
    if (horn) {
        horn->SetEnabled(true);
        horn->Play();
    }
    HornAlert::WarnAhead(controller);
    // One answer may be pending at a time; further presses still warn ahead but schedule nothing.
    // An empty delay means no answer to this press.
    if (alertResponseRoutine) return;
    if (const std::optional<float> delay = HornAlert::AnswerDelay())
        alertResponseRoutine = StartCoroutine(AnswerHorn(*delay));
}

Coroutine UIButtons::AnswerHorn(float delaySeconds) {
    co_await WaitForSeconds(delaySeconds);
    HornAlert::Answer(controller);
    // Clearing the handle lets a later horn press schedule a new answer.
    alertResponseRoutine = {};
}

void UIButtons::Wipers() {
    Click();
    // Cycles through 0, 1, 2, 3 and back to 0: from 3, (3 + 1) % 4 is 0, which restores the
    // default picture and empties the label.
    wiperSpeed = (wiperSpeed + 1) % 4;
    wipers.Set(wiperSpeed == 0 ? 0 : 1);
    if (wipers.image)
        if (const Ref<Transform> label = wipers.image->transform()->Find("Text"))
            if (const Ref<Text> text = label->GetComponent<Text>())
                text->SetText(wiperSpeed == 0 ? std::string() : std::to_string(wiperSpeed));
    if (controller) controller->SetWiperSpeed(wiperSpeed);
}

namespace {

// Returns null when the truck or its audio is missing; Stop and PlayWhileMoving both accept that.
AudioSource* WindowSound(const Ref<VehicleController>& truck, bool opening) {
    VehicleAudio* audio = truck ? truck->vehicleAudio.Get() : nullptr;
    if (!audio) return nullptr;
    return (opening ? audio->extras.windowOpen : audio->extras.windowClose).Get();
}

void Stop(AudioSource* sound) {
    if (sound) sound->Stop();
}

void PlayWhileMoving(AudioSource* sound) {
    // Called on each step of a moving window, so a sound already playing is left to run instead of
    // restarting.
    if (sound && !sound->isPlaying()) sound->Play();
}

void PlaceWindow(const Ref<Transform>& window, Vector2 range, float p) {
    if (!window) return;
    Vector3 local = window->localPosition();
    // Interpolates the local height: p = 1 gives range.x (closed) and p = 0 gives range.y (open).
    // A range of (0.2, -0.4) at p = 0.5 gives -0.4 + 0.6 * 0.5 = -0.1.
    local.y = range.y + (range.x - range.y) * p;
    window->SetLocalPosition(local);
}

}  // namespace

void UIButtons::SetWindowsUpPressed(bool held) {
    _wup = held;
    // Runs on press and on release alike; while the button is held, StepWindows starts the sound
    // again.
    Stop(WindowSound(controller, false));
}

void UIButtons::SetWindowsDownPressed(bool held) {
    _wdown = held;
    Stop(WindowSound(controller, true));
}

// The side windows move 1 / 2.5 of their travel per second while a button is held; the down button
// wins unless the window was fully open when both were held.
void UIButtons::StepWindows(float frameTime) {
    if (!_wdown && !_wup) return;
    // Both held on a fully open window close it, and keep closing while both stay held (else the
    // down button would win again one step later).
    if (!_wdown || !_wup)
        closingWithBoth = false;
    else if (sideWindowPosition <= 0.0f)
        closingWithBoth = true;
    if (_wdown && sideWindowPosition > 0.0f && !closingWithBoth) {
        // A frame of 0.02 s moves the window by 0.008, so the full travel takes 2.5 s.
        sideWindowPosition -= frameTime / 2.5f;
        AudioSource* sound = WindowSound(controller, true);
        // Snapping to exactly 0 near the end stops the sound and makes the fully-open tests above
        // hold; the closing branch snaps to exactly 1 for the same reason, as its condition
        // compares with 1.0f.
        if (sideWindowPosition <= 0.005f) {
            sideWindowPosition = 0.0f;
            Stop(sound);
        } else {
            PlayWhileMoving(sound);
        }
    } else if (_wup && sideWindowPosition != 1.0f) {
        sideWindowPosition += frameTime / 2.5f;
        AudioSource* sound = WindowSound(controller, false);
        if (sideWindowPosition >= 0.995f) {
            sideWindowPosition = 1.0f;
            Stop(sound);
        } else {
            PlayWhileMoving(sound);
        }
    }
    if (!controller) return;
    controller->windowPosition = sideWindowPosition;
    const float p = Mathf::Clamp01(sideWindowPosition);
    // The cabin supplies the height ranges: one shared by the three inside window transforms,
    // another for the exterior one. Without it only windowPosition is updated.
    if (const Ref<Interior> cab = controller->interior) {
        for (const Ref<Transform>& window :
             {controller->sideWindows, controller->sideWindowsRainHigh, controller->sideWindowsRainLow})
            PlaceWindow(window, cab->windowSidePosition, p);
        PlaceWindow(controller->sideWindowsExterior, cab->windowSidePositionExt, p);
    }
}

void UIButtons::CameraClick() {
    Click();
    // Any other type of camera controller, or none, gives just the click.
    if (const Ref<NewVehicleCameraController> rig = RefCast<NewVehicleCameraController>(cameraController))
        rig->NextCameraMode();
}

}  // namespace Orvex
