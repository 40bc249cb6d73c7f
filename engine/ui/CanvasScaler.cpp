/*
 * Chooses a scale by mode and hands it to the Canvas on the same object. ComputeScaleFactor only
 * reads the screen and the fields; Apply stores the result in the canvas, whose FitScreen then
 * uses it to size the rectangle. The component asks for no frame steps, so a later change to the
 * screen or the fields needs another Apply call.
 */
#include "engine/ui/CanvasScaler.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Canvas.h"

float CanvasScaler::ComputeScaleFactor() const {
    const Vector2 screen = Canvas::ScreenSize();
    switch (uiScaleMode) {
        case ScaleMode::ConstantPixelSize:
            // Returned unchecked; Canvas::SetScaleFactor ignores zero or less, so the canvas then
            // keeps its previous scale.
            return scaleFactor;
        case ScaleMode::ScaleWithScreenSize: {
            // On a 1920 x 1080 screen, a 1080 x 1920 reference is turned to match and scales by 1.
            // Unturned, matching width would give about 1.78.
            const CanvasScaleMath::Sides reference =
                followOrientation ? CanvasScaleMath::TurnedToScreen(screen.x, screen.y, referenceResolution.x,
                                                                    referenceResolution.y)
                                  : CanvasScaleMath::Sides{referenceResolution.x, referenceResolution.y};
            return CanvasScaleMath::ScaleWithScreenSize(screen.x, screen.y, reference.width, reference.height,
                                                        screenMatchMode, matchWidthOrHeight);
        }
        case ScaleMode::ConstantPhysicalSize:
            return CanvasScaleMath::ConstantPhysicalSize(Canvas::ScreenDpi(), fallbackScreenDPI,
                                                         physicalUnit);
    }
    return 1.0f;
}

void CanvasScaler::Apply() {
    const Ref<Canvas> canvas = GetComponent<Canvas>();
    // Returns before both writes, so nested and world-space canvases also keep their own
    // referencePixelsPerUnit.
    if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
    canvas->SetScaleFactor(ComputeScaleFactor());
    canvas->referencePixelsPerUnit = referencePixelsPerUnit;
}

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& type) {
    type.Base<Behaviour>()
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("followOrientation", &CanvasScaler::followOrientation)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("physicalUnit", &CanvasScaler::physicalUnit)
        .Field("fallbackScreenDPI", &CanvasScaler::fallbackScreenDPI)
        .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}
