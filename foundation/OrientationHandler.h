#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "foundation/UIWindowOrientation.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Applies the stored orientation to the screen (locked to portrait or landscape, turning within
// that family) and, half a second after the end of the frame, the render resolution: a fraction
// of the device's native size, recorded once in the plain keys "width" and "height".
//
// - UpdateOrientation runs the screen steps at once, then at the end of the frame starts the
//   resolution routine and hands the orientation to the UIManager (AfterOrientationChange).
// - Every SetResolution starts its own routine; overlapping runs each set the resolution.
// - In the "World" scene the routine also refreshes the steering wheel's sensitivity and scales
//   the touch-orbit camera speeds from the mouse-orbit ones by (1 - r) x 2 + 1.
// - The handler applies the stored orientation when it starts (UpdateOrientation), as a scene's
//   start does: the screen turns and the resolution follows, while windows keep the views of the
//   scene data until the manager updates them or they are next enabled.
// - The routines stop when the handler's object is deactivated or destroyed.
class OrientationHandler : public Behaviour {
public:
    static Ref<OrientationHandler> Instance();

    // Nothing in the game reads or writes it.
    bool OrientationInitialized() const { return orientationInitialized; }
    void SetOrientationInitialized(bool value) { orientationInitialized = value; }

    // The orientation applied last; read from the stored setting while still Undefined.
    UIWindowOrientation CurrentOrientation();
    void SetCurrentOrientation(UIWindowOrientation value) { _currentOrientation = value; }

    void UpdateOrientation();
    void SetResolution(bool inGame);

    static void Reflect(TypeBuilder<OrientationHandler>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override { UpdateOrientation(); }

private:
    void AfterFrame();
    Coroutine ResolutionRoutine(bool inGame);
    static void ApplyDrivingControls(float resolution);

    bool orientationInitialized = false;
    UIWindowOrientation _currentOrientation = UIWindowOrientation::Undefined;
};

}  // namespace Orvex
