#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Color32.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Mask.h"
#include "tests/engine/platform/CanvasFixture.h"

namespace {

class CanvasShapesTest : public CanvasFixture {
protected:
    // A sprite over a texture of `pixels` (rows from the bottom), drawn at `perPixel` screen
    // pixels per texture pixel (the canvas's reference is 100 pixels per unit).
    static Ref<Sprite> SpriteOf(int w, int h, const std::vector<Color32>& pixels, float perPixel,
                                Ref<Image> image) {
        const Ref<Texture2D> texture = Texture2D::Create(w, h, TextureFormat::RGBA32, false);
        texture->SetPixels32(pixels);
        texture->Apply();
        texture->filterMode = FilterMode::Point;  // probes then read texels, not blends
        image->pixelsPerUnitMultiplier = 1.0f / perPixel;
        return Sprite::Create(texture, Rect(0, 0, float(w), float(h)));
    }
    static constexpr Color32 Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, White{255, 255, 255, 255},
        Clear{0, 0, 0, 0};
};

}  // namespace

TEST_F(CanvasShapesTest, MasksClipToTheirShapeNestAndEnd) {
    // A mask whose sprite is opaque on its left half only: the child shows there alone.
    const Ref<Image> shaped = MakeImage(Vector2(60, 60), Vector2(80, 40), Color(1, 1, 1, 1));
    shaped->sprite = SpriteOf(2, 1, {White, Clear}, 40.0f, shaped);
    shaped->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeImage(Vector2(60, 60), Vector2(200, 200), Color(0, 1, 0, 1), shaped->transform(), Vector2(20, 40));
    // Nested masks: the child shows only where both squares overlap.
    const Ref<Image> outer = MakeImage(Vector2(60, 160), Vector2(40, 40), Color(1, 0, 0, 1));
    outer->gameObject()->AddComponent<Mask>()->showMaskGraphic = true;
    const Ref<Image> inner =
        MakeImage(Vector2(80, 180), Vector2(40, 40), Color(1, 1, 1, 1), outer->transform(), Vector2(40, 140));
    inner->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    MakeImage(Vector2(80, 180), Vector2(200, 200), Color(0, 1, 0, 1), inner->transform(), Vector2(60, 160));
    // A sibling after the masks is not masked by them.
    MakeImage(Vector2(200, 60), Vector2(20, 20), Color(1, 1, 0, 1));
    Frame();

    struct Probe {
        int x, y, r, g, b;
        const char* why;
    };
    const Probe probes[] = {
        {40, 60, 0, 255, 0, "inside the opaque half of the shape"},
        {80, 60, 0, 0, 255, "the transparent half masks too"},
        {40, 90, 0, 0, 255, "outside the mask"},
        {70, 170, 0, 255, 0, "where both nested masks overlap"},
        {50, 150, 255, 0, 0, "the outer mask alone shows its own graphic"},
        {90, 190, 0, 0, 255, "the inner mask alone clips"},
        {200, 60, 255, 255, 0, "a later sibling"},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.why);
        ExpectNear(At(p.x, p.y), p.r, p.g, p.b);
    }
}

TEST_F(CanvasShapesTest, SlicedImagesKeepTheirBorders) {
    // A 3 x 3 sprite: red corners, green edges, white middle; 10 screen pixels per sprite pixel.
    const std::vector<Color32> nine = {Red, Green, Red, Green, White, Green, Red, Green, Red};
    const Ref<Image> image = MakeImage(Vector2(60, 60), Vector2(80, 80), Color(1, 1, 1, 1));
    image->sprite = SpriteOf(3, 3, nine, 10.0f, image);
    image->sprite->SetBorder(Vector4(1, 1, 1, 1));
    image->type = Image::Type::Sliced;
    Frame();
    ExpectNear(At(25, 25), 255, 0, 0);  // a corner keeps 10 pixels
    ExpectNear(At(60, 25), 0, 255, 0);  // the bottom edge stretches sideways
    ExpectNear(At(25, 60), 0, 255, 0);  // the left edge stretches upwards
    ExpectNear(At(60, 60), 255, 255, 255);
    ExpectNear(At(95, 95), 255, 0, 0);
    image->fillCenter = false;
    Frame();
    ExpectNear(At(60, 60), 0, 0, 255);
}

TEST_F(CanvasShapesTest, TiledImagesRepeatTheSpriteAtItsSize) {
    // Tiles of 40 x 20 pixels over a 100 x 20 image: two whole, the third cut in half.
    const Ref<Image> image = MakeImage(Vector2(70, 60), Vector2(100, 20), Color(1, 1, 1, 1));
    image->sprite = SpriteOf(2, 1, {Red, Green}, 20.0f, image);
    image->type = Image::Type::Tiled;
    Frame();
    const int expected[] = {255, 0, 255, 0, 255};  // red at 10, 50, 90; green at 30, 70
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Pixel p = At(20 + 10 + 20 * k, 60);
        EXPECT_NEAR(p.r, expected[k], 2);
        EXPECT_NEAR(p.g, 255 - expected[k], 2);
    }
    SCOPED_TRACE("the cut tile is not stretched");
    ExpectNear(At(118, 60), 255, 0, 0);
}

TEST_F(CanvasShapesTest, RadialFillsSweepFromTheirOrigin) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        std::vector<std::pair<int, int>> filled, empty;  // offsets from the image's centre
        const char* why;
    };
    const Case cases[] = {
        {Image::FillMethod::Radial360,
         0,
         true,
         0.25f,
         {{-20, -20}},
         {{20, -20}, {-20, 20}, {20, 20}},
         "a quarter clockwise from the bottom is the bottom-left"},
        {Image::FillMethod::Radial360,
         0,
         false,
         0.25f,
         {{20, -20}},
         {{-20, -20}, {-20, 20}, {20, 20}},
         "counter-clockwise it is the bottom-right"},
        {Image::FillMethod::Radial360,
         0,
         true,
         0.5f,
         {{-20, -20}, {-20, 20}},
         {{20, 20}, {20, -20}},
         "half clockwise from the bottom is the left half"},
        {Image::FillMethod::Radial360,
         2,
         true,
         0.75f,
         {{20, 20}, {20, -20}, {-20, -20}},
         {{-20, 20}},
         "three quarters from the top leave the top-left"},
        {Image::FillMethod::Radial90,
         0,
         true,
         0.5f,
         {{-30, 30}},
         {{30, -30}},
         "around the bottom-left corner, half is above its diagonal"},
        {Image::FillMethod::Radial180,
         0,
         true,
         0.5f,
         {{-20, 10}},
         {{20, 10}},
         "around the bottom edge, half clockwise is the left"},
        {Image::FillMethod::Radial360, 0, true, 0.0f, {}, {{-20, -20}, {20, 20}}, "nothing at 0"},
    };
    const Ref<Image> image = MakeImage(Vector2(80, 80), Vector2(80, 80), Color(1, 1, 1, 1));
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        image->SetFillAmount(c.amount);
        Frame();
        for (auto [dx, dy] : c.filled) ExpectNear(At(80 + dx, 80 + dy), 255, 255, 255);
        for (auto [dx, dy] : c.empty) ExpectNear(At(80 + dx, 80 + dy), 0, 0, 255);
    }
}
