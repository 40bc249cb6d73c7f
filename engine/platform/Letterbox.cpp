/*
 * Scales a picture to fit a target with whole-pixel sides, then undoes that mapping for points.
 * Fit clamps its inputs and yields sides of at least 1; ToPicture divides by those sides, so it
 * needs a box that Fit has filled.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

Letterbox Letterbox::Fit(int pictureWidth, int pictureHeight, int targetWidth, int targetHeight) {
    Letterbox box;
    box.pictureWidth = std::max(1, pictureWidth);
    box.pictureHeight = std::max(1, pictureHeight);
    box.targetWidth = std::max(1, targetWidth);
    box.targetHeight = std::max(1, targetHeight);
    // The tighter side sets the scale: 1920x1080 into 1280x1024 gives min(0.667, 0.948), so
    // 1280x720 with y = 152.
    const double scale = std::min(double(box.targetWidth) / double(box.pictureWidth),
                                  double(box.targetHeight) / double(box.pictureHeight));
    box.width = std::max(1, int(std::lround(double(box.pictureWidth) * scale)));
    box.height = std::max(1, int(std::lround(double(box.pictureHeight) * scale)));
    // 1366x768 in 1920x1080 rounds to 1920x1079; this makes it 1080, at the cost of a hair of
    // aspect.
    if (std::abs(box.targetWidth - box.width) <= 1) box.width = box.targetWidth;
    if (std::abs(box.targetHeight - box.height) <= 1) box.height = box.targetHeight;
    box.width = std::min(box.width, box.targetWidth);
    box.height = std::min(box.height, box.targetHeight);
    box.x = (box.targetWidth - box.width) / 2;
    box.y = (box.targetHeight - box.height) / 2;
    return box;
}

bool Letterbox::Exact() const {
    return pictureWidth == targetWidth && pictureHeight == targetHeight;
}

Vector2 Letterbox::ToPicture(float targetX, float targetYFromTop) const {
    const float fromBottom = float(targetHeight) - targetYFromTop;
    return Vector2((targetX - float(x)) * float(pictureWidth) / float(width),
                   (fromBottom - float(y)) * float(pictureHeight) / float(height));
}
