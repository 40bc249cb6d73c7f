#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "game/Enums.h"
#include "truck/CabPanelRole.h"

template <class T>
class TypeBuilder;
class AudioSource;
class GameObject;
class Image;
class Sprite;

namespace VehiclePhysics {
class Vehicle;
}

namespace Orvex {

class VehicleController;

// The cab control panel on "UI/Controller": the operations the driving screen's buttons call on
// the player's truck. So far the automatic and one-button gear selection, the brake lights and
// the turn signals with their blinking and automatic cancelling.
class UIButtons : public Behaviour, public CabPanelRole {
public:
    // A button's pictures: 0 default, 1 pressed, 2 second pressed; a picture not set changes nothing.
    struct ImageSprite {
        Ref<Image> image;
        Ref<Sprite> defaultSprite;
        Ref<Sprite> pressedSprite;
        Ref<Sprite> pressed2Sprite;
        void Set(int mode) const;
        static void Reflect(TypeBuilder<ImageSprite>& type);
    };

    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehicleController> controller;
    Ref<AudioSource> stick;  // the click sound of every control
    Ref<GameObject> brakeProjector;
    Ref<GameObject> indicatorLeftProjector;
    Ref<GameObject> indicatorRightProjector;
    Ref<GameObject> trailerBrakeProjector;
    Ref<GameObject> trailerIndicatorLeftProjector;
    Ref<GameObject> trailerIndicatorRightProjector;
    bool isSet = false;
    bool signalTurnComplete = false;
    ImageSprite gear;
    bool isReverse = false;
    bool isNeutral = true;
    bool isBeaconOn = false;
    int _lightStatus = 0;  // 0 off, 1 low beam, 2 high beam
    bool flashingLights = false;
    bool blinking = false;
    int _intensity = 0;
    bool isHornPressing = false;
    int clicks = 0;  // click sounds played, for the tools' state read-out

    // Activation for the spawned player truck (subscribed to the game manager's spawn event).
    void Enabled();
    void UpdateInstances();

    // Gears: "D", "R" or anything else (neutral); the one-button cycle through neutral.
    void GearChangeMode(const std::string& mode);
    void GearChange();

    // Lights.
    void SetBrakeLights(bool on);
    void SignalClick(Enums::IndicatorState direction);
    void SetIndicatorLights(const std::string& intensityPropertyName, bool state, Ref<GameObject> projector,
                            Ref<GameObject> trailerProjector);

    static void Reflect(TypeBuilder<UIButtons>& type);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Click();
    void DriveAtSpeed();
    void StopReverseBeeper();
    void ChangeGear(bool reverse, bool neutral);
    void SetAutomaticGear(int value);
    void SetIndicatorDisplay(Enums::IndicatorState state);
    void SwitchIndicatorsOff();
    void StepSignalCancelling();
    Enums::IndicatorState CurrentIndicator() const;
    Coroutine Blink();

    CoroutineHandle blinkRoutine;
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
