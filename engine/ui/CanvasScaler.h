#pragma once
#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"
#include "engine/ui/CanvasScaleMath.h"

template <class T>
class TypeBuilder;

// Sets the scale factor of the root canvas on its object from the screen size or density, so a
// layout designed at `referenceResolution` keeps its proportions on every screen.
class CanvasScaler : public Behaviour {
public:
    using ScaleMode = CanvasScaleMath::ScaleMode;
    using ScreenMatchMode = CanvasScaleMath::ScreenMatchMode;
    using Unit = CanvasScaleMath::PhysicalUnit;

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};
    // ScaleWithScreenSize: the reference turns with the screen (its sides swapped when the screen
    // is landscape and the reference portrait, or the other way round), for layouts that adapt to
    // either orientation from one design size.
    bool followOrientation = false;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height
    Unit physicalUnit = Unit::Points;
    float fallbackScreenDPI = 96.0f;
    float referencePixelsPerUnit = 100.0f;

    // The scale for the current screen.
    float ComputeScaleFactor() const;
    // Applies it to the canvas on this object (a root canvas; nested canvases are left alone).
    void Apply();

    static void Reflect(TypeBuilder<CanvasScaler>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void OnEnable() override { Apply(); }
};
