#pragma once
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a user-interface tree. A root canvas in screen space fills the screen: its
// rectangle is the screen size divided by the scale factor, centred on the screen, and scaled so
// that one canvas unit is scaleFactor pixels; world space of such a canvas is therefore screen
// pixels (origin bottom-left). A camera-space canvas fills its camera's view the same way, so
// screen points map to it exactly as to an overlay. World-space canvases keep their own pose.
class Canvas : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;          // higher is drawn later, on top, and hit first
    bool overrideSorting = false;  // a nested canvas with its own sorting order
    Ref<Camera> worldCamera;       // the camera of camera and world space canvases
    float planeDistance = 100.0f;
    float referencePixelsPerUnit = 100.0f;

    float scaleFactor() const { return scale; }
    // Root screen-space canvases only; refused (ignored) for values <= 0.
    void SetScaleFactor(float value);

    // A canvas is a root when no enabled canvas is above it.
    bool isRootCanvas() const;
    Ref<Canvas> rootCanvas() const;
    // The order that decides drawing and hit tests: its own for roots and overriding canvases,
    // otherwise the one of the canvas it sorts with.
    int EffectiveSortingOrder() const;
    // The camera that maps screen points onto this canvas: the world camera of a world-space
    // root, none for screen-space canvases.
    Ref<Camera> EventCamera() const;

    // Sizes and places a root screen-space canvas to fill the screen. Runs every UI frame step.
    void FitScreen();
    Ref<RectTransform> rectTransform() const;

    // The enabled canvases, in the order they were enabled.
    static const std::vector<Ref<Canvas>>& ActiveCanvases();
    // Screen size in pixels and dots per inch (0 when unknown), as the canvases see them.
    static Vector2 ScreenSize();
    static float ScreenDpi();

    static void Reflect(TypeBuilder<Canvas>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scale = 1.0f;
};
