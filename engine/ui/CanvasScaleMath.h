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

// Scale that makes one canvas unit one physical unit: the screen's pixels per unit. A screen that
// reports no DPI (0) uses fallbackDpi.
float ConstantPhysicalSize(float screenDpi, float fallbackDpi, PhysicalUnit unit);

}  // namespace CanvasScaleMath
