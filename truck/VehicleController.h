#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "game/TruckRole.h"
#include "truck/KeptInstance.h"
#include "truck/Vehicle.h"
#include "truck/VehicleDetails.h"

template <class T>
class TypeBuilder;
class Material;
class Text;
class Transform;

namespace Physics {
class Collider;
class Rigidbody;
}  // namespace Physics

namespace VehiclePhysics {
class CabJoint;
class TireMarksRenderer;
class RollingFriction;
class StandardInput;
class Vehicle;
class VehicleToolkit;
}  // namespace VehiclePhysics

namespace Orvex {

class DrivingInputRole;
class GameManager;
class Interior;
class TrafficRole;
class TrafficPlayerRole;
class TrailerController;
class VehicleViewConfigRole;
class VehicleAudio;

// The driving layer on the root of every drivable truck (a car or bus by its vehicleType): the game
// manager's current truck. It mirrors the vehicle's telemetry into plain fields every frame and
// tunes the vehicle's drivetrain for the truck's handling: grade- and trailer-dependent gear-up
// points, a clutch hold on hills, start gears, engine inertia and friction that follow the
// trailer's weight, a centre of mass that shifts with speed and braking, and the cab's suspension.
class VehicleController : public Behaviour, public TruckRole {
public:
    enum class VehicleType { CAR = 0, BUS = 1, TRUCK = 2 };
    enum class TruckType { EUROPEAN = 0, AMERICAN = 1 };
    enum class GearTypes { SimpleGear = 0, ExtendedGear = 1 };

    // Identity (template) and the records the assembly parsed.
    std::string vehicleIDValue;  // reflected as "vehicleID"
    std::string brand;
    std::string model;
    std::string year;
    VehicleType vehicleType = VehicleType::TRUCK;
    TruckType truckType = TruckType::EUROPEAN;
    JsonClasses::Vehicle vehicleJSON;
    JsonClasses::VehicleDetails vehicleDetailsJSON;

    // Scene references (template).
    Ref<Transform> trailerAnchor;
    Ref<TrafficPlayerRole> playerInTraffic;
    Ref<TrailerController> trailerController;  // while a trailer is coupled
    // The view settings (taken from the truck's object when not set) and the offset added to a
    // base spot's point when the truck is put there.
    Ref<VehicleViewConfigRole> vehicleCameraConfig;
    Vector3 spawnPointOffset;

    // The vehicle-physics components on the same object, taken at creation when not set.
    Ref<VehiclePhysics::Vehicle> vehicleController;
    Ref<VehiclePhysics::StandardInput> standardInput;
    Ref<VehiclePhysics::VehicleToolkit> vehicleToolkit;
    Ref<VehiclePhysics::RollingFriction> rollingFrictionComponent;
    Ref<VehiclePhysics::CabJoint> joint;
    Ref<Transform> com;
    Ref<Physics::Rigidbody> body;
    Ref<Interior> interior;
    Ref<VehicleAudio> vehicleAudio;

    // Telemetry mirror, rewritten every frame.
    int gear = 0;
    float engineLoad = 0.0f;
    float rpm = 0.0f;
    float speed = 0.0f;  // m/s
    float speedInKphValue = 0.0f;
    bool isGearChanging = true;
    float throttle = 0.0f;
    float brake = 0.0f;
    float handBrake = 0.0f;
    int engineStarting = 0;
    int engineWorking = 0;
    bool isRaining = false;  // written by the sky

    // Driver state written by the controls.
    float retarder = 0.0f;
    bool isCruiseControlActive = false;
    bool differentialLocked = false;
    bool isManualGear = false;
    bool unexpectedStop = false;
    int nextGear = 0;
    int currentIndicatorState = 0;
    float windowPosition = 1.0f;
    bool isInterior = false;  // the camera is in the cab
    GearTypes gearType = GearTypes::SimpleGear;

    // Gearing.
    std::vector<float> gearRatios;
    std::vector<float> reverseGearRatios;
    std::vector<float> trailergearRatios;
    std::vector<float> reverseTrailerGearRatios;
    int trailerStartGear = 0;
    int startGear = 1;
    int currentStartGear = 1;
    float orgAuto2ndGearMinSpeed = 0.0f;
    float reverseAuto2ndGearMinSpeed = 2.0f;
    float maxRpm = 0.0f;
    float friction = 400.0f;
    float targetInertia = 10.0f;
    bool changeInertia = false;
    float orgInertiaBias = 1.0f;
    float trailerMassMultiplier = 1.0f;
    bool powerMode = false;
    bool hillMode = false;
    bool isRoadGradeSet = false;
    float roadGrade = 0.0f;
    float grade = 0.0f;
    bool clutchHillLockRpmSet = false;
    bool isTrailerAngleSet = false;
    bool gearChangeBrake = false;
    bool isReverseChange = false;
    bool isManualGearReset = false;
    float lastGear = 0.0f;

    // Centre of mass and cab.
    float maxComSupport = 0.3f;
    float truckStability = 0.0f;
    float maxBrakeZpos = 0.0f;
    float maxBrakeZposTrailer = 0.0f;
    float comY = 0.0f;
    float comz = 0.0f;
    Vector3 comPos;
    float truckDamper = 0.0f;
    float cabinInertia = 0.17f;
    float rollingFriction = 0.015f;

    // Part shaking.
    Ref<Transform> parts;
    Ref<Transform> lights;
    Ref<Transform> cabin;
    Ref<Transform> chassis;
    Ref<Transform> bars;
    float shakeMag = 0.0f;
    float shakeDamp = 0.0f;
    float shakeX = 0.0f;
    float shakeZ = 0.0f;

    // Own colliders, moved out of raycasts' way while the truck casts.
    std::vector<Ref<Physics::Collider>> m_colliders;
    std::vector<int> m_colLayers;

    // Condition.
    float health = 1.0f;
    float fuel = 1.0f;
    float fuelLeft = 10.0f;
    float fuelMultiplier = 1.0f;
    float fuelRate = 0.0f;
    float fuelTankCapacity = 0.0f;
    float dirtiness = 0.0f;
    float orgDirtiness = 0.0f;
    float dustiness = 0.0f;
    float trafficDespawnRadiusAtRecover = 50.0f;

    // Respawn and wrong-way state.
    static constexpr float WRONG_DIRECTION_SPEED = 1.0f;
    static constexpr float WRONG_DIRECTION_ANGLE = 135.0f;
    std::optional<Vector3> closestPointPosition;
    Quaternion closestPointRotation;
    float closestPointDistance = 0.0f;
    bool vehicleInsideNoRespawnArea = false;
    bool vehicleInsideRespawnOverrideArea = false;
    std::vector<Ref<Transform>> overridenSpawnPositions;
    float wrongDirectionTime = 0.0f;
    int resetDirectionTime = 0;
    std::map<int, std::string> wrongDirectionGUID;
    bool disableAutoRespawn = false;
    Ref<VehiclePhysics::TireMarksRenderer> skidmarks;
    Ref<VehiclePhysics::TireMarksRenderer> offroadMarks;
    Ref<VehiclePhysics::TireMarksRenderer> sandMarks;

    // Materials of the body and lamps (template), and the body colour.
    Ref<Material> lightsMaterial;
    Ref<Material> colorMaterial;
    Ref<Material> colorSkinMaterial;
    Ref<Material> partsMaterial;
    Ref<Material> partsSkinMaterial;
    Ref<Material> parts2Material;
    Ref<Material> parts2SkinMaterial;
    Ref<Transform> sideWindowsExterior;
    Ref<Transform> sideWindows;
    Ref<Transform> sideWindowsRainHigh;
    Ref<Transform> sideWindowsRainLow;
    int wiperSpeed = 0;  // 0 off to 3
    Color defaultColor = Color::white;
    Color currentColor = Color::white;

    float speedInKph() const override { return speedInKphValue; }
    void SetVehiclePhysicsPaused(bool paused) override;
    std::string Brand() const override { return vehicleJSON.Brand; }
    std::string Model() const override { return vehicleJSON.Model; }
    int Year() const override { return vehicleJSON.Year; }
    std::string VehicleID() const override { return vehicleIDValue; }
    void Reposition(Vector3 position, Quaternion rotation, bool ignoreTrailer,
                    std::function<void()> callback) override;
    void SetDisableAutoRespawn(bool disabled) override { disableAutoRespawn = disabled; }
    void SetAudioActive(bool active) override;
    float Health() const override { return health; }
    void SetHealth(float value) override { health = value; }
    Vector3 SpawnPointOffset() const override { return spawnPointOffset; }
    Ref<TrafficPlayerRole> PlayerInTraffic() const override { return playerInTraffic; }
    Ref<VehicleViewConfigRole> VehicleCameraConfig() const override;
    void DisconnectTrailer() override;

    // Gearing and handling.
    void ChangeGear(bool isReverse, bool isNeutral);
    void ChangeGearType(GearTypes type, float tonne);
    void SetPowerMode(bool isPowerMode);
    void SetHillModeForEuropeanTrucks(bool isHill);
    void SetHillModeForAmericanTrucks(bool isHill);
    float ComputeSlope() const;
    int GetGroundedWheelIndex(int axle) const;
    void SetCabinSuspension();
    void SetStability();

    // Idle shaking of the chassis parts and the transforms it shakes.
    void ShakeParts(float rpm);
    void SetParts();

    // Raycasts that ignore triggers and the truck's own colliders.
    Vector3 RaycastOthers(Vector3 from, Vector3 to, int layerMask);
    float SphereRaycastOthers(Vector3 origin, Vector3 direction, float radius, float maxDistance,
                              int layerMask);
    void FindColliders();
    void DisableCollidersRaycast();
    void EnableCollidersRaycast();

    void LoadCustomizationPrefs();

    // The light switch: the next mode after the cab panel's (0 off, 1 low beam, 2 high beam), with
    // the panel's click; a mode written to the panel, the truck's, trailer's and dashboard's lamps
    // and the sky.
    void NextLightMode();
    void SetHeadlightsMode(int mode);
    void SetWiperSpeed(int speed);

    // Puts the truck back on the road (or on a free override point).
    void RecoverVehicle();
    // Finds the nearest point of the traffic's respawn roads (kept while inside a no-spawn area);
    // every frame step runs it.
    void SearchRespawnPoint();
    // Moves a truck (and its trailer unless ignored) to a pose over two frames on the game manager;
    // the callback runs once the vehicles are enabled again.
    static void Reposition(Ref<VehicleController> target, Ref<Transform> targetTransform, bool ignoreTrailer,
                           std::function<void()> callback);
    static void Reposition(Ref<VehicleController> target, Vector3 targetPos, Quaternion targetRot,
                           bool ignoreTrailer, std::function<void()> callback);

    static void Reflect(TypeBuilder<VehicleController>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

private:
    void CheckWrongDirection();
    void CheckFall();
    void ClearGroundMarks();
    bool isTruck() const { return vehicleType == VehicleType::TRUCK; }
    bool isEuropeanTruck() const { return isTruck() && truckType == TruckType::EUROPEAN; }
    void StartTruck();
    void StepDirectionChange(DrivingInputRole* input);
    void StepManualGearReset();
    void StepRoadGrade();
    void StepTrailerAngle();
    void StepCenterOfMass();
    void StepGearChange();
    void StepInertia();
    void ApplyPowerTorque(float peakFactor);

    // The cab joint's settings when the truck started.
    float orgLinearSpring = 0.0f, orgLinearDamper = 0.0f;
    float orgAngularXSpring = 0.0f, orgAngularXDamper = 0.0f;
    float orgAngularZSpring = 0.0f, orgAngularZDamper = 0.0f;
    float halfSecondTimer = 0.0f;
    // The scene's neighbours every frame step reads, kept rather than searched for each frame.
    KeptInstance<DrivingInputRole> drivingInput;
    KeptInstance<TrafficRole> traffic;
    KeptInstance<GameManager> gameManager;
};

}  // namespace Orvex
