/*
 * Ties the cab panel to the player's truck and turns the gear buttons into gearbox requests. Awake
 * subscribes Enabled to the spawn event, and Enabled runs UpdateInstances to refresh the
 * controller and vehicle that the gear operations use. GearChangeMode selects a named gear and
 * GearChange cycles; both work through ChangeGear, DriveAtSpeed and SetAutomaticGear. isNeutral
 * and isReverse carry the selection from one press to the next.
 */
#include "driving/UIButtons.h"

#include <algorithm>
#include <cmath>

#include "driving/ControlsWindow.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/BusIds.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {
namespace Bus = VehiclePhysics::Bus;
}

void UIButtons::ImageSprite::Set(int mode) const {
    if (!image) return;
    // Any mode other than 0 and 1 takes the second pressed picture.
    const Ref<Sprite>& picture = mode == 0 ? defaultSprite : (mode == 1 ? pressedSprite : pressed2Sprite);
    if (picture) image->sprite = picture;
}

void UIButtons::Awake() {
    if (const Ref<GameManager> manager = GameManager::Instance())
        spawnListener = manager->onPlayerSpawn.AddListener(this, [this] { Enabled(); });
}

void UIButtons::OnDestroy() {
    // The listener captured a bare this pointer, so the handle stored by Awake is given back when
    // the panel is destroyed.
    if (const Ref<GameManager> manager = GameManager::Instance())
        manager->onPlayerSpawn.RemoveListener(spawnListener);
}

void UIButtons::Enabled() {
    const Ref<GameManager> manager = GameManager::Instance();
    // Without a player truck the panel is marked as not set, and the references from an earlier
    // activation stay as they were.
    if (!manager || !manager->currentPlayer) {
        isSet = false;
        return;
    }
    isSet = true;
    cameraController = manager->cameraController;
    // Has to run before the audio step below, which reaches the new truck through controller.
    UpdateInstances();
    isGamePad = Prefs::Controller() == 3;
    UpdateAxis();
    if (controller && controller->vehicleAudio) {
        VehicleAudio::Extras& extras = controller->vehicleAudio->extras;
        // The panel's own clips replace those on the truck's window sources, which StepWindows
        // later plays.
        if (extras.windowClose) extras.windowClose->clip = windowClose;
        if (extras.windowOpen) extras.windowOpen->clip = windowOpen;
    }
    const Ref<GameObject> ui = GameObject::Find("UI");
    guages = ui ? ui->transform()->Find("Guages") : Ref<Transform>();
}

void UIButtons::UpdateInstances() {
    const Ref<GameManager> manager = GameManager::Instance();
    controller = manager ? RefCast<VehicleController>(manager->currentPlayer) : Ref<VehicleController>();
    vehicle = controller ? controller->vehicleController : Ref<VehiclePhysics::Vehicle>();
    // With no vehicle the three projector references keep their earlier values; with one, a path
    // that isn't found gives null.
    if (!vehicle) return;
    const Ref<Transform> root = vehicle->transform();
    const auto find = [&root](const char* path) {
        const Ref<Transform> found = root->Find(path);
        return found ? found->gameObject() : Ref<GameObject>();
    };
    brakeProjector = find("Lights/Rear");
    indicatorLeftProjector = find("Lights/Indicator/Left");
    indicatorRightProjector = find("Lights/Indicator/Right");
}

void UIButtons::Click() {
    ++clicks;
    if (stick) stick->Play();
}

void UIButtons::ChangeGear(bool reverse, bool neutral) {
    if (controller) controller->ChangeGear(reverse, neutral);
}

void UIButtons::SetAutomaticGear(int value) {
    if (vehicle) vehicle->bus().Set(Bus::InputChannel, Bus::Input::AutomaticGear, value);
}

// Below 10 km/h the driving layer engages drive; faster, drive engages at once in the gear that
// matches the speed.
void UIButtons::DriveAtSpeed() {
    // A missing controller or toolkit reads as 0 km/h and so takes the slow branch.
    const float v =
        controller && controller->vehicleToolkit ? controller->vehicleToolkit->speedInKph() : 0.0f;
    if (v < 10.0f) {
        ChangeGear(false, false);
        return;
    }
    if (!vehicle) return;
    const int forward = int(vehicle->gearbox().forwardGearRatios().size());
    const int initial = vehicle->gearbox().autoInitialForwardGear();
    // Spreads the forward gears evenly over 0 to 70 km/h and rounds down: with 12 gears, 35 km/h
    // gives 35 / 70 * 12 = 6, and 70 or more gives 12.
    const int matching = int(std::clamp(v, 0.0f, 70.0f) / 70.0f * float(forward));
    SetAutomaticGear(Bus::AutomaticGearValue::Drive);
    // The match is never lower than the gearbox's initial forward gear. The inner max keeps the
    // upper bound from falling below the lower one, which std::clamp requires.
    vehicle->bus().Set(Bus::InputChannel, Bus::Input::GearShift,
                       std::clamp(matching, initial, std::max(initial, forward)));
}

void UIButtons::StopReverseBeeper() {
    if (!controller || !controller->vehicleAudio) return;
    const Ref<AudioSource>& beeper = controller->vehicleAudio->extras.reverse;
    // A beeper already disabled is left alone, so calling this outside reverse does no harm.
    if (beeper && beeper->enabled()) {
        beeper->Stop();
        beeper->SetEnabled(false);
    }
}

void UIButtons::GearChangeMode(const std::string& mode) {
    Click();
    if (mode == "D") {
        gear.Set(1);
        DriveAtSpeed();
        StopReverseBeeper();
        isNeutral = isReverse = false;
    } else if (mode == "R") {
        const float v =
            controller && controller->vehicleToolkit ? controller->vehicleToolkit->speedInKph() : 0.0f;
        // Above 15 km/h reverse is refused: the click has sounded, but the gear, its picture and
        // both flags stay as they were.
        if (v > 15.0f) return;
        ChangeGear(true, false);
        gear.Set(2);
        isReverse = true;
        isNeutral = false;
    } else {
        StopReverseBeeper();
        ChangeGear(false, true);
        gear.Set(0);
        SetAutomaticGear(Bus::AutomaticGearValue::Neutral);
        isNeutral = true;
        isReverse = false;
    }
}

// From neutral the presses run drive, neutral, reverse, neutral, drive.
void UIButtons::GearChange() {
    // Leaving a gear always goes to neutral first and keeps isReverse, which the next press reads
    // to pick the direction.
    if (!isNeutral) {
        StopReverseBeeper();
        ChangeGear(false, true);
        gear.Set(0);
        SetAutomaticGear(Bus::AutomaticGearValue::Neutral);
        isNeutral = true;
        return;
    }
    Click();
    if (isReverse) {
        ChangeGear(true, false);
        gear.Set(2);
    } else {
        gear.Set(1);
        DriveAtSpeed();
    }
    isNeutral = false;
    // Flipped so that the next press out of neutral takes the other direction: starting from
    // false, drive is engaged and the flag turns true, and after the neutral press it selects
    // reverse.
    isReverse = !isReverse;
}

}  // namespace Orvex
