/*
 * Plain data with no logic: the member initialisers give the traffic tuning values, and each
 * group's static Reflect takes a TypeBuilder for its type. A default-constructed group is usable
 * on its own, and TrafficVehicleAI::RaiseColliderBox relies on this to get a crash height when
 * there is no manager. With a manager, vehicles read the manager's copies instead, for example the
 * mass multipliers both at Awake and on return to the pool. Layer masks and category sets are bit
 * fields, so their entries combine by adding powers of two.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector2.h"
#include "engine/scene/LayerMask.h"
#include "world/WorldTrafficRole.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The traffic manager's configuration groups, each with the component's own defaults; the scene
// may set any of them. TrafficManager names them as its nested records.
struct TrafficSettings {
    // The player tags come from the record the world reads.
    struct TrafficTagsLayersClass : WorldTrafficRole::TagsAndLayers {
        std::string trafficVehicleTag = "Traffic Vehicle";
        std::string trafficObstructionTag = "Traffic Obstruction";
        // Layer 8 as a bit, 256. TrafficVehicleAI::PlayerCollisionMask hands this mask to the
        // vehicle colliders as excluded layers while player collision is switched off.
        LayerMask playerLayers = 1 << 8;
        // A plain layer number, not a mask like its LayerMask neighbours; as a mask, layer 19
        // would be 1 << 19 = 524288.
        int trafficLayer = 19;
        int trafficVehiclesLayer = 7;
        LayerMask trafficTrailerIncludeLayers = 65024;      // layers 9 to 15
        LayerMask trafficCollisionIncludeLayers = 1113600;  // layers 9 to 15 and 20
        static void Reflect(TypeBuilder<TrafficTagsLayersClass>& type);
    };

    struct TrafficRoadsClass {
        float autoRoadConnectionRadius = 1.0f;  // metres
        float greenLightTime = 10.0f;
        float yellowLightTime = 2.0f;
        // Bits 18, 19 and 20: 262144 + 524288 + 1048576. TrafficVehicleAI::Awake counts a vehicle
        // as an emergency vehicle only when all bits of its category lie in this set.
        int emergencyVehicles = 1835008;  // Police + Ambulance + FireTruck
        static void Reflect(TypeBuilder<TrafficRoadsClass>& type);
    };

    struct TrafficSpawningClass {
        float spawnArea = 600.0f;  // radii and offsets in metres
        float noSpawnArea = 400.0f;
        float spawnAreaOffset = 300.0f;
        float noSpawnAreaOffset = 200.0f;
        float distanceBetweenVehicles = 30.0f;
        int maxVehicles = 25;
        // Bits 6 and 7: 64 + 128.
        int rightLaneVehicleCategories = 192;  // SemiTruck + MultiTrailerTruck
        static void Reflect(TypeBuilder<TrafficSpawningClass>& type);
    };

    struct VehicleConfigClass {
        Vector2 randomDefaultSpeedRange{0.9f, 1.2f};
        // Keys read time, value, in tangent, out tangent. This one falls in a straight line from 1
        // to 0, while the deceleration curve rises from 0 to 1.
        AnimationCurve accelerationCurve{{{0.0f, 1.0f, -1.0f, -1.0f}, {1.0f, 0.0f, -1.0f, -1.0f}}};
        AnimationCurve decelerationCurve{{{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
        // Both tangents equal 2 / 45, so the keys lie on one straight line, 1 + angle * 2 / 45: an
        // angle of 22.5 gives 2. Moving a key without its tangents would bend the line.
        AnimationCurve roadCurveSlowDown{{{0.0f, 1.0f, 0.044444446f, 0.044444446f},
                                          {45.0f, 3.0f, 0.044444446f, 0.044444446f},
                                          {90.0f, 5.0f, 0.044444446f, 0.044444446f}}};
        float maxWheelRotation = 40.0f;
        // Zero tangents give a smooth hump: 0 at either end, 1 in the middle, 0.5 at -0.5 and 0.5.
        AnimationCurve laneChangeRotation{
            {{-1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}}};
        float laneChangeRotationMultiplier = 5.0f;
        // Two straight pieces: 0.5 to 1 up to 15, then more gently to 1.5 at 100. At 7.5 the value
        // is 0.75.
        AnimationCurve laneChangeSpeed{{{0.0f, 0.5f, 0.06f, 0.033333335f},
                                        {15.0f, 1.0f, 0.033333335f, 0.005882353f},
                                        {100.0f, 1.5f, 0.005882353f, 0.005882353f}}};
        // Multiplies the template's mass, so 1625 kg at 1.2 becomes 1950 kg; trailers use their
        // own factor below.
        float vehicleMassMultiplier = 1.0f;
        float trailerMassMultiplier = 1.0f;
        float wheelSuspensionDistance = 0.1f;
        // Lower body boxes are raised to this height, their bottom staying in place.
        float minimumColliderHeightBeforeCrash = 3.5f;
        float minimumCrashVelocityForSmoke = 13.0f;
        float brakeTorqueAfterCrash = 1000.0f;
        static void Reflect(TypeBuilder<VehicleConfigClass>& type);
    };

    struct VehicleSensorsClass {
        float frontSensorMinimumSize = 10.0f;
        float randomFrontSensorSize = 1.5f;
        float frontSensorSizeBySpeedMultiplier = 10.0f;
        // Three entries, as many as the levels the TrafficVehicleAI constructor creates.
        std::vector<int> vehicleLODDistances{150, 300, 450};
        static void Reflect(TypeBuilder<VehicleSensorsClass>& type);
    };

    struct VehicleOvertakingClass {
        float minSensorSizeDuringLaneSwitch = 0.5f;
        // Spans 60 from end to end, half the 120 of the overtaking range below; the side sensors
        // are sized from these two ranges.
        Vector2 returnLaneCheckRange{-25.0f, 35.0f};
        Vector2 overtakeLaneCheckRange{-50.0f, 70.0f};
        float overtakeAtSpeedDifference = 0.1f;
        float overtakeSpeedIncrease = 1.2f;
        float overtakeAccelerationIncrease = 5.0f;
        Vector2 returnDelayRange{3.0f, 7.0f};
        static void Reflect(TypeBuilder<VehicleOvertakingClass>& type);
    };

    struct VehicleLightsClass {
        Vector2 signalingRange{0.35f, 0.7f};
        Vector2 signalingMaximumLengths{60.0f, 30.0f};
        float signalingSpeed = 0.5f;
        float brakeCheckInterval = 0.25f;
        static void Reflect(TypeBuilder<VehicleLightsClass>& type);
    };

    struct VehicleAudioClass {
        float passByAudioMinimumSpeed = 90.0f;  // km/h
        float passByAudioMinimumSpeedDifference = 10.0f;
        bool enableEngineAudio = true;
        Vector2 engineVolumeRange{0.1f, 0.5f};
        static void Reflect(TypeBuilder<VehicleAudioClass>& type);
    };

    struct VehicleAlertClass {
        Vector2 randomAlertDelayRange{10.0f, 30.0f};
        float alertWithHornOverFlash = 0.5f;
        float alertResponseDelay = 0.5f;
        float alertResponseChance = 0.3f;
        static void Reflect(TypeBuilder<VehicleAlertClass>& type);
    };
};

}  // namespace Orvex
