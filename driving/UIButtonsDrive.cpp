/*
 * Operates cruise control, the retarder, the handbrake and trailer release from the cab panel.
 * Each operation updates the panel's own state first or checks it, then passes the result to the
 * vehicle, its controller or the VehicleInput on the same object, and updates the button's picture
 * and value. ccSpeed and retarderLevel use 0 for off. ShowCruise and ApplyRetarder are the shared
 * last steps that send a changed level on, and ResetSprite restores a button's default picture
 * after it is switched off.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Utils.h"
#include "truck/Interior.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
namespace Bus = VehiclePhysics::Bus;
constexpr const char* StopToDetach = "Stop truck to detach trailer";
}  // namespace

void UIButtons::ImageSpriteMovement::Set(int mode) const {
    if (!image) return;
    const Ref<Sprite>& picture = mode == 0 ? defaultSprite : (mode == 1 ? pressedSprite : pressed2Sprite);
    if (picture) image->sprite = picture;
}

void UIButtons::ImageSpriteMovement::Show(int value) const {
    // A negative value hides the display and leaves its text untouched, so callers pass -1 for
    // off.
    if (val) val->SetActive(value >= 0);
    if (text && value >= 0) text->SetText(std::to_string(value));
}

float UIButtons::Speed() const {
    // Reads 0 without a truck or toolkit, which CruiseControl treats as too slow to engage.
    return controller && controller->vehicleToolkit ? controller->vehicleToolkit->speedInKph() : 0.0f;
}

// Without a known engine power the power term is dropped: dividing by it would send an infinite
// speed to the speed control.
float UIButtons::CruiseSpeed(int setSpeedKph) const {
    const float c = float(setSpeedKph);
    if (truckHp <= 0.0f) {
        Log::Error("CabPanel", "cruise control without engine power ({0} hp): the power term is left out",
                   truckHp);
        return (c + 1.0f) / 3.6f;
    }
    // Converts km/h to m/s after adding 1 km/h and a term that shrinks as power grows. For 80 km/h
    // and 400 hp: 80 / (400 / 800 * 130) is about 1.23, plus 81 gives 82.23, and dividing by 3.6
    // gives about 22.84 m/s.
    return (c / (truckHp / 800.0f * 130.0f) + (c + 1.0f)) / 3.6f;
}

void UIButtons::ShowCruise() {
    // Control and display are both fed from ccSpeed, so change ccSpeed before calling this.
    if (vehicle) (void)vehicle->speedControl().SetCruiseSpeed(CruiseSpeed(ccSpeed));
    cruiseControl.Show(ccSpeed);
}

void UIButtons::CruiseControl() {
    Click();
    const float v = Speed();
    // The same button switches off an active cruise control. At 30 km/h or less it also goes
    // through the cancel path, which shows the second pressed picture even though nothing was
    // active.
    if (v <= 30.0f || ccSpeed != 0) {
        CancelCC(true);
        return;
    }
    cruiseControl.Set(1);
    // Drops the fraction: 87.9 km/h is held as 87. Because of the check above, the value is at
    // least 30 and can't be mistaken for off.
    ccSpeed = int(v);
    if (vehicle) vehicle->speedControl().SetCruiseControl(true);
    ShowCruise();
    if (cruiseControl.increase) cruiseControl.increase->color = normal;
    if (cruiseControl.decrease) cruiseControl.decrease->color = normal;
    if (controller) controller->isCruiseControlActive = true;
}

void UIButtons::CancelCC(bool warn) {
    // With warn false, a cancel while already off does nothing; with warn true, the button still
    // shows the cancel picture.
    if (!warn && ccSpeed == 0) return;
    ccSpeed = 0;
    if (vehicle) vehicle->speedControl().SetCruiseControl(false);
    cruiseControl.Set(2);
    cruiseControl.Show(-1);
    if (cruiseControl.increase) cruiseControl.increase->color = alpha;
    if (cruiseControl.decrease) cruiseControl.decrease->color = alpha;
    if (controller) controller->isCruiseControlActive = false;
    // The cancel picture stays for half a second before the default one returns.
    StartCoroutine(ResetSprite(true));
}

// The flag picks the button: true for cruise control, false for the retarder.
Coroutine UIButtons::ResetSprite(bool cruise) {
    co_await WaitForSeconds(0.5f);
    (cruise ? cruiseControl : retarder).Set(0);
}

// A set speed of exactly 120 can still be raised once, to 125.
void UIButtons::CruiseControlIncrease() {
    if (ccSpeed == 0) return;
    Click();
    // Dims the button from 116 upward, before the limit check, so a refused press at 125 dims it
    // as well.
    if (ccSpeed + 5 > 120 && cruiseControl.increase) cruiseControl.increase->color = alpha;
    if (ccSpeed > 120) return;
    if (cruiseControl.decrease) cruiseControl.decrease->color = normal;
    // Integer division goes to the next multiple of 5: 87 becomes 85 + 5 = 90, and 85 also becomes
    // 90.
    ccSpeed = ccSpeed / 5 * 5 + 5;
    ShowCruise();
}

void UIButtons::CruiseControlDecrease() {
    if (ccSpeed == 0) return;
    Click();
    if (cruiseControl.increase) cruiseControl.increase->color = normal;
    // Below 50 the button dims, and below 45 the step is refused. So 45 can still go to 40, the
    // lowest speed stepping reaches, while a speed first set at 35 stays there until raised or
    // cancelled.
    if (ccSpeed - 10 < 40 && cruiseControl.decrease) cruiseControl.decrease->color = alpha;
    if (ccSpeed - 5 < 40) return;
    // An uneven speed first drops to the multiple of 5 beneath it: 87 goes to 85, then to 80.
    ccSpeed -= ccSpeed % 5 == 0 ? 5 : ccSpeed % 5;
    ShowCruise();
}

void UIButtons::ApplyRetarder() {
    const Ref<VehicleInput> input = GetComponent<VehicleInput>();
    // The level is kept in two places, the input component as an integer and the truck's
    // controller as a float, so every change of retarderLevel has to end here.
    if (input) input->retarderInput = retarderLevel;
    if (controller) controller->retarder = float(retarderLevel);
}

// Steps the level within 0 to 5. The button for a direction dims on the step that reaches its
// limit, and the opposite one becomes normal again; a press at a limit returns before the click.
void UIButtons::Retarder(bool increase) {
    if (!hasRetarder) return;
    if (increase) {
        if (retarderLevel >= 5) return;
        if (retarderLevel == 4 && retarder.increase) retarder.increase->color = alpha;
        if (retarder.decrease) retarder.decrease->color = normal;
        ++retarderLevel;
    } else {
        if (retarderLevel <= 0) return;
        if (retarderLevel == 1 && retarder.decrease) retarder.decrease->color = alpha;
        if (retarder.increase) retarder.increase->color = normal;
        --retarderLevel;
    }
    Click();
    // Reaching 0 also writes the input bus directly; other levels are passed on by ApplyRetarder
    // alone.
    if (retarderLevel == 0 && vehicle) vehicle->bus().Set(Bus::InputChannel, Bus::Input::Retarder, 0);
    if (retarderLevel > 0) {
        retarder.Set(1);
        retarder.Show(retarderLevel);
    } else {
        retarder.Set(2);
        StartCoroutine(ResetSprite(false));
        retarder.Show(-1);
    }
    ApplyRetarder();
}

void UIButtons::RedarderOnOff() {
    if (!hasRetarder) return;
    if (retarderLevel > 0) {
        retarderLevel = 0;
        if (vehicle) vehicle->bus().Set(Bus::InputChannel, Bus::Input::Retarder, 0);
        retarder.Set(2);
        StartCoroutine(ResetSprite(false));
        retarder.Show(-1);
        if (retarder.increase) retarder.increase->color = normal;
        if (retarder.decrease) retarder.decrease->color = alpha;
    } else {
        // Switching on starts at level 1, whatever level was active before. Both step buttons are
        // usable there, since 0 and 2 are within range.
        retarderLevel = 1;
        retarder.Set(1);
        retarder.Show(1);
        if (retarder.increase) retarder.increase->color = normal;
        if (retarder.decrease) retarder.decrease->color = normal;
    }
    ApplyRetarder();
}

void UIButtons::PlayAirBrake() {
    VehicleAudio* audio = controller ? controller->vehicleAudio.Get() : nullptr;
    AudioSource* air = audio ? audio->extras.brakeAir.Get() : nullptr;
    if (!air) return;
    // A source without a clip takes the first of the truck's air-brake clips; one that already has
    // a clip keeps it.
    if (!air->clip && !audio->extras.brakeAirClips.empty()) air->clip = audio->extras.brakeAirClips.front();
    air->Play();
}

// The first operation after the panel is created applies the handbrake silently; later ones click
// and hiss (releasing with a coupled trailer and the engine running, the trailer's brake sounds).
void UIButtons::Handbrake() {
    handbrakePressed = !handbrakePressed;
    if (isFirstHandBrake) {
        isFirstHandBrake = false;
    } else {
        Click();
        TrailerController* trailer = controller ? controller->trailerController.Get() : nullptr;
        // handbrakePressed was toggled above, so false here means this press releases the brake.
        // The controller needs no check of its own, because a trailer was only found through it.
        if (!handbrakePressed && trailer && trailer->trailerAudio && controller->engineWorking == 1)
            trailer->trailerAudio->PlayParkingBrakeSound();
        else
            PlayAirBrake();
    }
    handbrake.Set(handbrakePressed ? 1 : 0);
    if (const Ref<VehicleInput> input = GetComponent<VehicleInput>())
        input->handbrake = handbrakePressed ? 1.0f : 0.0f;
    if (controller && controller->interior) {
        // The dashboard lamp gets strength 2 while the brake is on and 0 when it's released.
        controller->interior->SetDashboardMaterial("ParkIntensity", handbrakePressed ? 2.0f : 0.0f);
        controller->interior->handbrakePressed = handbrakePressed;
        controller->interior->handBrakePos = 0.0f;
    }
}

void UIButtons::DisconnectTrailer() {
    // Above 10 km/h only the message appears, with no click and the extra buttons left open. At 10
    // or less the press clicks and hides them, with or without a trailer.
    if (controller && controller->speedInKph() > 10.0f) {
        ShowMessage(StopToDetach);
        return;
    }
    Click();
    if (controller && controller->trailerController) controller->trailerController->UserDisconnect();
    HideOtherButtons();
}

// Registers each member of the record under its own name; a member added to the struct needs its
// own entry here to be visible to reflection.
void UIButtons::ImageSpriteMovement::Reflect(TypeBuilder<ImageSpriteMovement>& type) {
    type.Field("image", &ImageSpriteMovement::image)
        .Field("val", &ImageSpriteMovement::val)
        .Field("text", &ImageSpriteMovement::text)
        .Field("defaultSprite", &ImageSpriteMovement::defaultSprite)
        .Field("pressedSprite", &ImageSpriteMovement::pressedSprite)
        .Field("pressed2Sprite", &ImageSpriteMovement::pressed2Sprite)
        .Field("increase", &ImageSpriteMovement::increase)
        .Field("decrease", &ImageSpriteMovement::decrease);
}

}  // namespace Orvex
