#pragma once

// The scale factor a canvas scaler gives a root canvas, on plain numbers.
namespace CanvasScaleMath {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
enum class PhysicalUnit { Centimeters, Millimeters, Inches, Points, Picas };

// Scale for a screen of screenWidth x screenHeight pixels designed at referenceWidth x
// referenceHeight. MatchWidthOrHeight blends width (0) and height (1) logarithmically, so that
// doubling one side and halving the other at match 0.5 keeps the scale at 1.
float ScaleWithScreenSize(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight,
                          ScreenMatchMode mode, float matchWidthOrHeight);

// A reference size's sides, taken along the screen's: swapped when one of the two is wider than
// tall and the other taller than wide, so a layout designed upright keeps its size when the screen
// turns. A square screen or reference is left as it is.
struct Sides {
    float width, height;
};
Sides TurnedToScreen(float screenWidth, float screenHeight, float referenceWidth, float referenceHeight);

// Scale that makes one canvas unit one physical unit: the screen's pixels per unit. A screen that
// reports no DPI (0) uses fallbackDpi.
float ConstantPhysicalSize(float screenDpi, float fallbackDpi, PhysicalUnit unit);

}  // namespace CanvasScaleMath
