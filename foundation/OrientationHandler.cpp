/*
 * Turns the stored orientation and resolution into screen state in three stages. UpdateOrientation
 * sets the screen's turning rules at once, AfterFrame hands the orientation to the UIManager, and
 * ResolutionRoutine sets the pixel size after a delay. The stages share _currentOrientation, which
 * the first one refreshes and the later ones read through CurrentOrientation. SetResolution can
 * also be called alone and then repeats just the last stage.
 */
#include "foundation/OrientationHandler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/device/Screen.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Transform.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/OrientationSettings.h"
#include "foundation/SteeringWheelRole.h"
#include "foundation/UIManager.h"
#include "foundation/Utils.h"
#include "foundation/VehicleCameraRole.h"

namespace Orvex {

namespace {

constexpr const char* WidthKey = "width";
constexpr const char* HeightKey = "height";
constexpr float ResolutionDelaySeconds = 0.5f;

// A side of r x native pixels, cut toward zero; out-of-range products stay out of range for the
// screen to refuse instead of overflowing the conversion.
int ScaledSide(float resolution, int side) {
    // For example, 0.75 of 1079 is 809.25 and becomes 809.
    const float product = resolution * static_cast<float>(side);
    // The negated test also catches NaN, which compares false with everything and must not reach
    // the cast. The limit rounds up to 2147483648 as a float, so any product below it fits an int.
    if (!(product < static_cast<float>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    if (!(product > static_cast<float>(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return static_cast<int>(product);
}

}  // namespace

Ref<OrientationHandler> OrientationHandler::Instance() {
    return FindInstance<OrientationHandler>();
}

UIWindowOrientation OrientationHandler::CurrentOrientation() {
    // The stored setting may itself be Undefined; it is then read again on the next call.
    if (_currentOrientation == UIWindowOrientation::Undefined)
        _currentOrientation = OrientationSettings::StoredOrientation();
    return _currentOrientation;
}

void OrientationHandler::UpdateOrientation() {
    // Reads the store directly, so a value given through SetCurrentOrientation is replaced here.
    _currentOrientation = OrientationSettings::StoredOrientation();
    const bool landscape = _currentOrientation == UIWindowOrientation::Landscape;
    const bool portrait = _currentOrientation == UIWindowOrientation::Portrait;
    // The fixed orientation comes first to turn the screen, then the allowed directions are set,
    // and AutoRotation comes last so that turning starts with the new directions already in force.
    Screen::SetOrientation(landscape ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait);
    Screen::SetAutorotateToLandscapeLeft(landscape);
    Screen::SetAutorotateToLandscapeRight(landscape);
    Screen::SetAutorotateToPortrait(portrait);
    Screen::SetAutorotateToPortraitUpsideDown(portrait);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    // The delayed action holds a Ref and tests it, since the handler may be gone by the time it
    // runs.
    const Ref<OrientationHandler> self(this);
    StartCoroutine(Utils::WaitAndDo(Utils::PlainAction([self] {
                                        if (self) self->AfterFrame();
                                    }),
                                    true, 0.0f));
}

void OrientationHandler::AfterFrame() {
    SetResolution(SceneManager::GetActiveScene().name() == "World");
    const Ref<UIManager> manager = UIManager::Instance();
    if (!manager) return;
    // Written before the callback is raised, so whoever reacts to it reads the new orientation
    // from the manager.
    manager->currentOrientation = CurrentOrientation();
    if (manager->AfterOrientationChange) manager->AfterOrientationChange();
}

void OrientationHandler::SetResolution(bool inGame) {
    StartCoroutine(ResolutionRoutine(inGame));
}

Coroutine OrientationHandler::ResolutionRoutine(bool inGame) {
    co_await WaitForSeconds(ResolutionDelaySeconds);
    // Read after the wait, so a setting changed during the delay is the one applied.
    const float resolution = OrientationSettings::StoredResolution();
    // A width of 0 means that nothing is recorded yet. Each run scales the recorded sides, so
    // repeated runs do not multiply the fraction: at 0.5 a side of 1000 gives 500 every time.
    if (PlayerPrefs::GetInt(WidthKey) == 0) {
        PlayerPrefs::SetInt(WidthKey, Screen::Width());
        PlayerPrefs::SetInt(HeightKey, Screen::Height());
    }
    const int width = PlayerPrefs::GetInt(WidthKey);
    const int height = PlayerPrefs::GetInt(HeightKey);
    // Sorting the sides makes it irrelevant which way the device was held when they were recorded:
    // 1080 x 2400 and 2400 x 1080 both give 1800 x 810 for landscape at 0.75.
    const int longSide = std::max(width, height);
    const int shortSide = std::min(width, height);
    const bool landscape = CurrentOrientation() == UIWindowOrientation::Landscape;
    Screen::SetResolution(ScaledSide(resolution, landscape ? longSide : shortSide),
                          ScaledSide(resolution, landscape ? shortSide : longSide), true);
    if (inGame) ApplyDrivingControls(resolution);
}

void OrientationHandler::ApplyDrivingControls(float resolution) {
    // Each lookup may come back empty, and the part that depends on it is then skipped.
    if (const Ref<GameObject> controller = GameObject::Find("UI/Controller")) {
        const Ref<Transform> wheelObject = controller->transform()->Find("Left/SteeringWheel/Wheel");
        const Ref<SteeringWheelRole> wheel =
            wheelObject ? wheelObject->gameObject()->GetComponent<SteeringWheelRole>()
                        : Ref<SteeringWheelRole>();
        if (wheel) wheel->SetSensitivity();
    }
    if (const Ref<VehicleCameraRole> camera = FindObjectOfType<VehicleCameraRole>(false)) {
        // At a resolution of 0.75 the factor is 1.5, at 1 it is 1. The touch speeds are computed
        // from the mouse speeds and not from their own last values, so running this again does not
        // build up.
        const float factor = (1.0f - resolution) * 2.0f + 1.0f;
        camera->SetTouchOrbitSpeeds(camera->MouseOrbitHorizontalSpeed() * factor,
                                    camera->MouseOrbitVerticalSpeed() * factor);
    }
}

void OrientationHandler::Reflect(TypeBuilder<OrientationHandler>& type) {
    // Scene data can preset _currentOrientation, but Start replaces it with the stored setting.
    type.Base<Behaviour>()
        .Property("OrientationInitialized", &OrientationHandler::OrientationInitialized,
                  &OrientationHandler::SetOrientationInitialized)
        .Field("_currentOrientation", &OrientationHandler::_currentOrientation)
        .Method("UpdateOrientation", &OrientationHandler::UpdateOrientation)
        .Method("SetResolution", &OrientationHandler::SetResolution);
}

}  // namespace Orvex
