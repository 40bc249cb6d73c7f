#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "foundation/UIWindowOrientation.h"
#include "game/VehicleViewConfigRole.h"

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

namespace Orvex {

class NewVehicleCameraController;
class TrailerViewConfig;

// A truck's own camera settings, once for portrait and once for landscape screens: where the
// camera looks and sits, how far the orbit and chase views stay, the fields of view and the main
// camera's lens outside and in the cab, and what of the truck shows in the cab view. Pushes the
// current orientation's set into the camera modes.
class VehicleViewConfig : public Behaviour, public VehicleViewConfigRole {
public:
    struct TouchOrbitView {
        Vector3 touchOrbitOffsetLocal;
        float minVerticalAngle = -20.0f, maxVerticalAngle = 80.0f;
        float minDistance = 5.0f, maxDistance = 50.0f;
        float height = 0.0f;
        static void Reflect(TypeBuilder<TouchOrbitView>& type);
    };
    struct DriverView {
        Ref<Transform> driverView;  // the driver's eye point
        float minVerticalAngle = 0.0f, maxVerticalAngle = 0.0f;
        float minHorizontalAngle = -30.0f, maxHorizontalAngle = 150.0f;
        float maxHorizontalWindowAngle = 30.0f, horizontalWindowReturnAngle = 100.0f;
        float forwardOutWindow = 0.5f, leftOutWindow = 0.75f, upOutWindow = 0.0f, tiltOutWindow = -25.0f;
        float showOutsideWhenOutWindowPercentage = 0.5f;
        static void Reflect(TypeBuilder<DriverView>& type);
    };
    struct SmoothFollowView {
        float distance = 10.0f, height = 5.0f, viewHeightRatio = 0.5f;
        static void Reflect(TypeBuilder<SmoothFollowView>& type);
    };
    struct LookAtView {
        float damping = 6.0f, minFov = 10.0f, maxFov = 60.0f, fovDamping = 4.0f;
        bool autoFov = false;
        float targetRadius = 5.0f, targetRadiusSpeed = 5.0f;
        bool adjustNearPlane = false;
        float nearPlaneAtMinFov = 1.5f;
        bool enableMovement = false;
        float movementDamping = 5.0f;
        static void Reflect(TypeBuilder<LookAtView>& type);
    };
    // A portrait and a landscape record; orientation 1 picks portrait, any other landscape.
    template <class Record>
    struct PerOrientation {
        Record portrait;
        Record landscape;
        const Record& CurrentOrientationViewConfig() const { return For(CurrentOrientation()); }
        const Record& For(UIWindowOrientation orientation) const {
            return orientation == UIWindowOrientation::Portrait ? portrait : landscape;
        }
        static void Reflect(TypeBuilder<PerOrientation>& type);
    };

    Ref<Transform> lookAtPoint;
    Ref<Transform> portraitRoofView;
    Ref<Transform> landscapeRoofView;
    Ref<Transform> wheelView;
    int landscapeFov = 60;
    int portraitFov = 40;
    int portraitInteriorFov = 25;
    int landscapeInteriorFov = 80;
    float landscapeCollisionRadius = 0.0f;
    float portraitCollisionRadius = 0.5f;
    Ref<GameObject> europeanTruckCabin;
    std::vector<Ref<GameObject>> hideOnInterior;
    std::vector<Ref<GameObject>> showOnInterior;
    std::vector<Ref<GameObject>> hideOffInterior;
    std::vector<Ref<GameObject>> showOffInterior;
    PerOrientation<TouchOrbitView> touchOrbit;
    PerOrientation<DriverView> driver;
    PerOrientation<SmoothFollowView> smoothFollow1;
    PerOrientation<SmoothFollowView> smoothFollow2;
    PerOrientation<LookAtView> lookAt;

    // The main camera's physical lens (sensor in millimetres, focal length in millimetres).
    static constexpr Vector2 interiorSensorSize{5.79f, 4.01f};
    static constexpr Vector2 exteriorSensorSize{12.522f, 7.417f};
    static constexpr float interiorFocalLength = 8.719318f;
    static constexpr float exteriorFocalLength = 10.18902f;
    static constexpr Vector2 interiorCurvature{0.7f, 9.7f};
    static constexpr Vector2 exteriorCurvature{2.0f, 11.0f};

    // The mean edge of the box around the truck's renderers, measured at creation.
    float targetDiameter() const { return targetDiameterValue; }
    void SetTargetDiameter(float value) { targetDiameterValue = value; }

    // The orientation handler's orientation (Undefined without one).
    static UIWindowOrientation CurrentOrientation();

    void UpdateCameraController() override;
    // The same for a given truck's configuration; nothing without one.
    static void UpdateCameraController(Ref<VehicleViewConfig> config);
    void UpdateMainCamera();
    void SetActiveInteriorObject();

    static void Reflect(TypeBuilder<VehicleViewConfig>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool InCab() const;
    void PushTouchOrbit(NewVehicleCameraController& controller, UIWindowOrientation orientation) const;
    void PushDriver(NewVehicleCameraController& controller, UIWindowOrientation orientation) const;
    void ScheduleTrailerDeltas(UIWindowOrientation orientation);
    Coroutine TrailerDeltasAtEndOfFrame();

    float targetDiameterValue = 0.0f;
    std::uint64_t orientationListener = 0;
    // The trailer's deltas are added once per frame, after the last push of the frame, in the
    // orientation that push used.
    bool trailerStepPending = false;
    UIWindowOrientation trailerStepOrientation = UIWindowOrientation::Undefined;
};

}  // namespace Orvex
