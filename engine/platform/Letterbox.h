#pragma once
#include "engine/core/Vector2.h"

// Where a picture of one size shows in a target of another: scaled as large as fits with its aspect
// kept and centred, the rest of the target left as bars. A side within a pixel of the target's fills
// it, so rounding leaves no one-pixel bar. Maps target points back into the picture for input.
struct Letterbox {
    // The picture's place in the target, in target pixels from its bottom-left corner.
    int x = 0, y = 0, width = 0, height = 0;
    int pictureWidth = 0, pictureHeight = 0;
    int targetWidth = 0, targetHeight = 0;

    // Sizes below 1 count as 1.
    static Letterbox Fit(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight);
    // Whether the picture covers the target pixel for pixel (nothing to stretch).
    bool Exact() const;
    // A target point (pixels from the target's top-left corner) in picture pixels from the picture's
    // bottom-left corner; points on the bars fall outside the picture.
    Vector2 ToPicture(float targetX, float targetYFromTop) const;
};
