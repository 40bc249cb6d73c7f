#pragma once
#include <functional>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"

template <class T>
class TypeBuilder;
class AudioSource;
class GameObject;
class Image;
class Material;
class RectTransform;
class Transform;

namespace Physics {
class BoxCollider;
class Rigidbody;
}  // namespace Physics
namespace VehiclePhysics {
class Vehicle;
class VehicleJoint;
}  // namespace VehiclePhysics

namespace Orvex {

namespace Zqt {
struct WheelData;
}
class CargoSlotRole;
class TrailerAudio;
class VehicleController;
class WheelInfo;

// The component on a trailer: a vehicle of its own that couples to the player's truck when the
// truck's fifth wheel reaches its kingpin, raises and lowers its landing legs, takes the truck's
// steer and brakes, sets its springs from its load, locks its roll at speed and matches the
// truck's rear height while the truck backs under it. It also drives the trailer's lights, paint,
// dirt, guide line and sounds.
class TrailerController : public Behaviour {
public:
    // Scene values and what the trailer takes when it is created and started.
    Ref<VehiclePhysics::Vehicle> vehicleController;
    Ref<Physics::Rigidbody> body;
    float mass = 0.0f;  // kg
    Ref<Behaviour> trailerViewConfig;
    bool hasSelfSteeringWheels = false;
    bool isMetallic = false;
    bool isDouble = false;
    std::vector<Ref<VehiclePhysics::Vehicle>> connectedTrailers;
    Ref<Physics::BoxCollider> parkCollider;
    Ref<CargoSlotRole> cargoSpawner;
    Ref<Material> ColorMaterial;
    Ref<VehiclePhysics::Vehicle> trailerController;
    Ref<Material> lightsTrailerMaterial;
    Ref<Transform> brace;
    Ref<TrailerAudio> trailerAudio;
    bool playAirLater = false;
    Ref<Transform> com;
    Vector3 orgComPos;
    Ref<Transform> rainSplashLeft, rainSplashRight, rainMist;
    bool isRaining = false, rained = false, dried = false;
    float dirtiness = 0.0f, dustiness = 0.0f, dirtDriedHour = 0.0f, orgDirtiness = 0.0f;
    float trailerStability = 0.0f;
    bool isForSS = false;
    float truck5wheelPressure = 0.0f;  // read by the truck's wheel settings while coupled
    Ref<Transform> pin, plate;
    Ref<Material> plateMaterial;
    Ref<WheelInfo> wheelInfo;
    Ref<VehiclePhysics::VehicleJoint> joint;
    bool areasLoaded = false;
    Ref<Transform> loadArea;
    std::vector<float> orgSpringRates;  // per wheel pair, for an owned trailer
    bool ownedTrailer = false;
    Ref<Transform> cargoPath;
    bool showNav = false;
    Ref<Transform> navStartPoint, navMidPoint, navEndPoint;

    // Coupling state.
    float length = 0.0f;
    Vector3 diff;  // the truck anchor in the kingpin's frame: x sideways, y up, z along the trailer
    float bracePosY = 0.0f, orgbracePosY = 0.0f;
    bool isAttached = false;
    float truckRearWheelPos = 0.0f, orgTruckRearWheelPos = 0.0f;
    Ref<Transform> anchorTruck, anchorTrailer;
    float distance = 0.0f;
    bool raiseLegs = false;
    bool canConnect = false;
    bool plateIsShown = false;
    float plateSize = 0.0f;
    float disconnectPerc = 0.0f;
    Matrix4x4 materialMatrix = Matrix4x4::identity;
    Quaternion materialRotation = Quaternion::identity;
    float materialRotationVal = 0.0f;  // degrees

    // Sound state.
    bool _chainPlaying = false, _swingPlaying = false;
    float speed = 0.0f;  // truck km/h
    float chainVolume = 0.0f, swingVolume = 0.0f;
    float nextBouncePlay = 10.0f, lastBouncePlayTime = 0.0f;
    bool bounceBumpPlaying = true;
    float bumpBouncePlayed = 0.0f;
    float lastDownforce = 10000.0f;
    float suspensionForceDelta = 0.0f;
    float volumeSetTime = 0.0f;
    float time = 0.0f;
    float brakePlayCount = 0.0f, brakePlayWait = 0.5f, brakePlayTime = 0.0f;
    bool lockedZ = false;
    float stime = 0.0f;
    Color red{0.61f, 0.03f, 0.0f, 1.0f};
    Color yellow{0.929f, 0.927f, 0.0f, 1.0f};
    Color green{0.136f, 0.58f, 0.0f, 1.0f};
    Vector3 newPos;
    bool userDisconnect = false;
    Ref<RectTransform> parkPercentage;
    Ref<Image> fill;
    float barWith = 0.0f;
    float angle = 0.0f;  // smoothed steering input

    // Coupling.
    void Connect();
    void Disconnect();
    void UserDisconnect();
    // Removes the trailer from the run: unlinks the truck, hides the trailer UI and destroys it.
    void DestroyTrailer();

    // Handling.
    void SetSpringRate(float weight);
    void SetStability();
    void SetRearWheelPosY(float pos);
    void UpdateSteer();
    void StraightTrailerPostion(Quaternion rotation);
    // Moves target (its object) to a pose over two frames on the game manager; its component is
    // disabled meanwhile. The callback runs even when the target is gone by the second step.
    void Reposition(Ref<Behaviour> target, Ref<Transform> targetTransform, std::function<void()> callback);
    void Reposition(Ref<Behaviour> target, Vector3 position, Quaternion rotation,
                    std::function<void()> callback);

    // Small operations of the job and cargo code.
    void SetTrailerCargoOptions(const std::string& trailer, const std::string& cargo);
    void DestroyCargo();
    void enableCargoCollider(Ref<Transform> t);
    void ResetBrace();
    void SetInterior(bool isIn);
    void SetLoadArea();
    void LoadCargo() {}
    void UnloadCargo() {}
    void LoadWheels() {}
    void ShowConnectNavigation() {}
    void DeliverAreaHide() {}

    // Appearance.
    void SetLightsMaterial();
    void SetLightsMode(int lightsMode);
    void TurnOffLights();
    void SetRainSplashPosition(bool isFront);
    void SetNavPoints(Ref<Transform> toTrailer);
    void LoadWheel(Ref<Transform> parent, Ref<Transform> wheelModels, const Zqt::WheelData& data);
    // One step of the dirt model (every 0.5 s while coupled); s is the truck's speed in km/h.
    void DirtStep(float s);

    // Plays source after the given seconds.
    Coroutine PlaySound(float seconds, Ref<AudioSource> source);

    // The fifth wheel's position in the kingpin's frame, turned by the kingpin's rotation against
    // the fifth wheel's: x sideways, y up, z along the trailer.
    static Vector3 KingpinOffset(const Transform& kingpin, const Transform& fifthWheel);

    // The player's truck (the game manager's current one), empty without one.
    static Ref<VehicleController> CurrentTruck();

    static void Reflect(TypeBuilder<TrailerController>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void ComputeDiff();
    void CouplingBranch();
    void CoupledBranch();
    void DetachBranch();
    void RaiseLegsStep();
    void RollLockStep();
    void PlaceBrace(float y);
    void PlaceTrailerAtAnchor(float kingpinHeight);
    void HandLightsToPanel(VehicleController& truck);
    void MetallicPaintStep();
    void PlateStep(bool attached);
    void NavStep();
    void RunningSounds();
    void ChainAndSwing();
    void BounceSound();
    void WheelBumps();
    void BrakePuffs();
    void UnlinkTruck(VehicleController& truck);
    Coroutine LoadAreaRoutine();
    Coroutine NavEndRoutine(Ref<Transform> toTrailer);
    void Track(CoroutineHandle handle);

    std::vector<CoroutineHandle> routines;  // what Connect stops; the cargo wait is not among them
    bool started = false;
    bool brakesScaled = false;
};

}  // namespace Orvex
