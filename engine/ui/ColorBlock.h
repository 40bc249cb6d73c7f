/*
 * Plain data with usable defaults: the normal state stays full white, the pressed state dims to
 * about 78 percent, and the disabled state has that same grey at about half opacity.
 */
#pragma once
#include "engine/core/Color.h"

template <class T>
class TypeBuilder;

// The tints of a selectable's target graphic in each state.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;  // 1..5
    float fadeDuration = 0.1f;     // seconds

    static void Reflect(TypeBuilder<ColorBlock>& type);
};
