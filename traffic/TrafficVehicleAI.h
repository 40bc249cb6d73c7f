#pragma once
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "foundation/SerializableDictionary.h"
#include "game/TrafficVehicleRole.h"
#include "traffic/TrafficEnums.h"
#include "traffic/VehicleEventsClass.h"

template <class T>
class TypeBuilder;
class MeshRenderer;
class Renderer;
class Text;
class Transform;

namespace Physics {
class BoxCollider;
class Collider;
class ConfigurableJoint;
class Rigidbody;
}  // namespace Physics

namespace Splines {
class Spline;
class SplineControlPoint;
class SplineFollower;
}  // namespace Splines

namespace Orvex {

class PlayerInTraffic;
class TrafficAudioController;
class TrafficManager;
class TrafficRoad;
class TrafficSensor;
class TrafficWheelData;

// The driver of one pooled traffic vehicle (or of a trailer): its template references, its
// per-vehicle settings and state, its life events, level of detail, paint and return to the pool.
class TrafficVehicleAI : public Behaviour, public TrafficVehicleRole {
public:
    using VehicleCategory = TrafficEnums::VehicleCategory;

    struct LodData {
        std::string name;
        std::unordered_set<Ref<GameObject>> detectedPlayers;  // trucks whose sensor of this level holds it
        std::vector<Ref<GameObject>> objects;                 // shown at this level
        static void Reflect(TypeBuilder<LodData>& type);
    };

    struct AIConfig {
        bool isStatic = false;
        bool isTrailer = false;
        VehicleCategory category = VehicleCategory::Car;
        float possibility = 1.0f;  // weight in the pool
        float trailerPossibility = 0.0f;
        float mass = 1625.0f;  // kilograms, before the manager's multiplier
        float customSpeed = 0.0f;
        float maxSpeed = 50.0f;  // km/h
        float accelerationSpeed = 0.15f;
        float decelerationSpeed = 0.75f;
        std::vector<Ref<TrafficWheelData>> wheels;
        std::vector<Ref<TrafficWheelData>> steerableWheels;
        static void Reflect(TypeBuilder<AIConfig>& type);
    };

    struct AIDecalsAndPaints {
        std::vector<Ref<Renderer>> paintRenderers;
        // Each decal object with the paint colours allowed with it, in the template's order; the
        // vehicle's own object as a key means paint without a decal.
        SerializableDictionary<Ref<GameObject>, std::vector<Color>> decalsAndPaints;
        static void Reflect(TypeBuilder<AIDecalsAndPaints>& type);
    };

    struct AIState {
        bool emergencyVehicle = false;
        bool crashed = false;
        bool braking = false;
        bool parked = false;
        Ref<Splines::Spline> currentSpline;
        Ref<Splines::Spline> nextSpline;
        float targetSpeed = 0.0f;
        float currentOffset = 0.0f;
        float previousOffset = 0.0f;
        float targetOffset = 0.0f;
        float returnDelay = 0.0f;
        bool overtaking = false;
        bool returning = false;
        std::unordered_set<Ref<GameObject>> detectedPlayers;
        std::unordered_set<Ref<GameObject>> detectedObstructions;
        std::unordered_set<Ref<GameObject>> detectedVehiclesLeftSide;
        std::unordered_set<Ref<GameObject>> detectedVehiclesRightSide;
        Ref<GameObject> selectedDecal;
        Color selectedPaint{0.0f, 0.0f, 0.0f, 0.0f};
        static void Reflect(TypeBuilder<AIState>& type);
    };

    // The vehicle's sensor objects (template references; the sensors' behaviour reads them).
    struct AISensors {
        Ref<GameObject> sensors;      // holds every sensor object
        Ref<GameObject> frontSensor;  // its first child the trigger box, that child's first a debug visual
        Ref<Physics::BoxCollider> rightSideSensor;
        Ref<Physics::BoxCollider> leftSideSensor;
        Ref<GameObject> audioSensor;
        Ref<TrafficSensor> crashSensor;
        static void Reflect(TypeBuilder<AISensors>& type);
    };

    struct AILights {
        bool disallowNightLights = false;  // never lit at night (a parked vehicle placed dark)
        std::vector<Ref<MeshRenderer>> nightLights;
        std::vector<Ref<MeshRenderer>> flashLights;
        std::vector<Ref<MeshRenderer>> brakeLights;
        std::vector<Ref<MeshRenderer>> leftSignalLights;
        std::vector<Ref<MeshRenderer>> rightSignalLights;
        static void Reflect(TypeBuilder<AILights>& type);
    };

    struct AIAudio {
        Ref<TrafficAudioController> audioController;
        static void Reflect(TypeBuilder<AIAudio>& type);
    };

    using AIEvents = VehicleEventsClass;

    TrafficVehicleAI();

    // Template data.
    bool aiEnabled = true;
    Ref<Splines::SplineFollower> splineController;
    Ref<Physics::BoxCollider> vehicleCollider;
    Ref<Physics::Rigidbody> vehicleBody;
    Ref<Transform> vehicleContainer;
    Ref<Text> vehicleText;
    Ref<Transform> couplePoint;
    Ref<GameObject> cargoContainer;
    Ref<Transform> driverPosition;
    Ref<Transform> crashEffect;
    std::vector<LodData> lodData;
    AIConfig aiConfig;
    AIDecalsAndPaints aiDecalsAndPaints;
    AISensors aiSensors;
    AILights aiLights;
    AIAudio aiAudio;
    AIState aiState;
    AIEvents aiEvents;

    // Coupling (set by TrafficManager::CoupleTrailer).
    Ref<TrafficVehicleAI> trailer;
    Ref<TrafficVehicleAI> towVehicle;
    Ref<Physics::ConfigurableJoint> coupling;

    // The body box as the template has it (a crash puts it back).
    Vector3 originalColliderCenter;
    Vector3 originalColliderSize;

    // The nearest lanes to the left and to the right of the current offset.
    std::optional<float> overtakeOffset, returnOffset;

    // Recorded at set-up: the vehicle's own top speed (km/h), its acceleration per step and the
    // front sensor's scale with its random extra length.
    float resetOriginalMaxSpeed = 0.0f;
    float originalAccelerationSpeed = 0.0f;
    Vector3 originalFrontSensorScale;

    // Working state.
    std::optional<MaterialPropertyBlock> propertyBlock;
    Ref<TrafficRoad> previousTrafficRoad, currentTrafficRoad, nextTrafficRoad;
    bool initialized = false;
    int previousBrakeState = 0;
    float accelerationModifier = 1.0f;
    float maxSpeedModifier = 1.0f;
    int baseColorPID = 0;
    int previousLowestLOD = -1;
    int lowestLOD = 0;
    bool rotateWheels = false;
    float updateTime = 0.0f;  // seconds towards the next 0.03 s step
    bool waiting = false;     // still to stand at the end of a road
    float stopForSeconds = 0.0f;
    CoroutineHandle checkEndRoutine;
    float previousSplinePosition = 0.0f;
    Vector3 previousPositionForVelocity, calculatedVelocity;
    Vector3 wheelRotationAmount;
    std::vector<Ref<Splines::SplineControlPoint>> segments;  // working list of the next-road choice

    static constexpr float UPDATE_SPEED = 0.03f;   // seconds of one driving step
    static constexpr float MINIMUM_SPEED = 0.01f;  // m/s below which wheels stand still
    static constexpr const char* SPEED_TEXT = " KM/H";
    static constexpr const char* BRAKING_TEXT = "<color=#f74b00>\nBRAKING</color>";
    static constexpr const char* CRASHED_TEXT = "<color=#870000>CRASHED</color>";
    static constexpr const char* DIRECTION_LEFT_TEXT = "\n<<<";
    static constexpr const char* DIRECTION_RIGHT_TEXT = "\n>>>";

    // Driving. Takes the follower's new spline as the current road; on the first road after an
    // activation it chooses the lane and appearance.
    void GetCurrentRoadAndInitialize();
    // The target speed from the custom speed or the road and the vehicle's limits, times a fresh
    // random factor and the overtaking modifier.
    void UpdateMaxSpeed();
    // One step of speed control: bend and slope limits, braking or accelerating.
    void Acceleration();
    // Chooses the road after the current spline, weighted by density, among those this vehicle may
    // take.
    void GetNextRoad();
    // A follower standing still for 1 s at a positive speed counts as at the end of its road.
    void CheckEndReached();
    // Moves onto the chosen next spline, or back into the pool when there is none.
    void OnEndReached(Ref<Splines::SplineFollower> follower);
    // Steers the steerable wheels towards the front sensor's yaw and spins every wheel.
    void RotateWheels();
    // Shows the debug label and the front sensor's visual exactly while the manager's debug is on.
    void InitializeDebugInfo();
    // The follower's speed in km/h.
    float SpeedKmh() const;

    // Sensors. Give-way decisions of the last vehicle sensor met, the player truck in front.
    bool giveWayForStraightRoad = false;
    bool giveWayForVehiclesInFront = false;
    Ref<PlayerInTraffic> alertPlayerDetected;
    Vector3 targetLookRotation;               // the point the front sensor aims at
    float lookTargetAbsolutePosition = 0.0f;  // its distance along the spline
    Vector3 minimumFrontSensorScale{1.0f, 1.0f, 0.5f};
    std::vector<int>* sortedLaneOffsets = nullptr;  // the current road's lanes, sorted in place

    // Sizes the side sensors from the overtaking's lane check ranges.
    void InitializeSideSensors();
    // Aims the front sensor at the lane ahead and stretches it with the speed.
    void UpdateSensors();
    // The nearest lanes to the left and right of the current offset on the current road.
    void GetSideLanes();
    // Something entered or left the front sensor; `detectedAI` is the vehicle its referencer names.
    void Stop(Ref<Physics::Collider> other, Ref<TrafficVehicleAI> detectedAI);
    void Move(Ref<Physics::Collider> other, Ref<TrafficVehicleAI> detectedAI);
    // Lane changes: to the left or right neighbour lane, back the way a change came, and one
    // sideways step of a running change or drift.
    void ForceOvertakeLane();
    void ForceReturnLane();
    void ForceContinueLane();
    void SwitchLanes();
    float returnTimer = 0.0f;
    float switchSpeed = 0.0f;
    static constexpr float START_SWITCH_POSITION = 0.3f;
    static constexpr float SWITCH_SPEED_MODIFIER = 0.01f;

    // Whether `self` lies further ahead of `target` along its forward than `target` of `self`.
    static bool HasVehicleInFront(const Ref<Transform>& self, const Ref<Transform>& target);

    // Back into the pool: inactive, listed as disabled, its body and follower as for a new start.
    // A vehicle already in the pool's disabled list is left as it is.
    void ResetVehicle();
    // Shows the level of detail chosen from the level sensors, or `forceLOD` when not -1.
    void UpdateLOD(int forceLOD);

    // Static mode: a parked vehicle or a copy moved by someone else, its driving parts destroyed
    // (final) or only switched off; `disableAudio` switches its sound off too.
    void MakeStatic(bool destroyComponents, bool disableAudio);
    // Back from static mode when the parts were only switched off; logs an error otherwise.
    void MakeUnstatic();

    // Paint: one decal shown (none hides all), the paint colour, a random decal and paint.
    void SetDecal(Ref<GameObject> decal, bool callEvent);
    void SetColor(Color color, bool callEvent);
    void ForceRepaint(bool enableSkins);
    // Applies the manager's player-collision switch to this vehicle's and its trailer's colliders.
    void UpdateExcludeCollision();

    // TrafficVehicleRole: a player truck behind asks the vehicle back to its lane at once.
    void WarnTrafficVehicleInFront(bool flashOrHorn) override;

    static void Reflect(TypeBuilder<TrafficVehicleAI>& type);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool physicsStepSinceActivation = false;  // no driving step before the sensors had a physics step
    bool curveErrorLogged = false;
    // The bend curve's factor at `angle`; a value not above 0 counts as 1 (one error per vehicle).
    float SlowDownFactor(float angle);
    float FrontSensorYaw() const;
    void DrivingStep(const Ref<TrafficManager>& manager);
    void UpdateDebugLabel(const Ref<TrafficManager>& manager);
    void SetUpDriving(const Ref<TrafficManager>& manager);
    void SetUpWheels(const Ref<TrafficManager>& manager);
    void ResetState(const Ref<TrafficManager>& manager);
    // Destroyed by MakeStatic(true); the destruction itself waits for the end of the frame.
    bool partsDestroyed = false;

    Ref<TrafficVehicleAI> self() { return Ref<TrafficVehicleAI>(this); }
    // The excluded layers a collider gets from the manager's player-collision switch.
    static LayerMask PlayerCollisionMask(const Ref<TrafficManager>& manager);
    void ApplyExcludeCollision(LayerMask mask);
    // Records the body box, then raises a low one from its unchanged bottom to the crash height.
    void RaiseColliderBox(const Ref<TrafficManager>& manager);
    void ResetBody(const Ref<TrafficManager>& manager);
};

}  // namespace Orvex
