/*
 * Checks what finally gets drawn or laid out: a colour's alpha after the groups above it, a font
 * size chosen to fit an area, and a rectangle held to an aspect ratio. The first two are read
 * straight from the component after a property changes, with no frame in between; the fitter is
 * updated by hand and, at the end, by a frame.
 */
#include "UiFixture.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

TEST_F(UiTest, AlphaGroupsMultiplyDownToTheDrawnColour) {
    const Ref<RectTransform> outer = MakeImage("Outer", {300, 300}, {200, 200});
    const Ref<RectTransform> inner = MakeImage("Inner", {300, 300}, {100, 100}, outer);
    outer->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    const Ref<CanvasGroup> own = inner->gameObject()->AddComponent<CanvasGroup>();
    own->alpha = 0.5f;
    const Ref<Image> image = inner->GetComponent<Image>();
    image->color = Color(1, 0, 0, 0.8f);
    // Both groups apply: 0.5 x 0.5 = 0.25, which leaves 0.2 of the image's own 0.8.
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0.8f * 0.25f);
    own->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0.8f * 0.5f)
        << "a group that ignores its parents stops the product";
    // The result is 0.4 again but by another route: the disabled group adds neither its alpha nor
    // its ignoreParentGroups, so the outer group's 0.5 applies instead of the inner one's.
    own->SetEnabled(false);
    EXPECT_FLOAT_EQ(image->DrawnColor().a, 0.8f * 0.5f) << "a disabled group counts for nothing";
}

TEST_F(UiTest, TextAutoSizesInsideItsMargins) {
    // The snackbar's bar: 600 x 100 with margins of 12 and sizes 12 to 32.
    const Ref<RectTransform> bar = MakeRect("Snackbar", canvas->transform(), {0, 0}, {600, 100});
    const Ref<Text> text = bar->gameObject()->AddComponent<Text>();
    // The margins leave 600 - 24 = 576 by 100 - 24 = 76 for the text.
    text->margin = Vector4(12, 12, 12, 12);
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 12;
    text->resizeTextMaxSize = 32;
    text->supportRichText = false;
    text->SetText("Saved");
    // Five characters at size 32 are only 80 wide and 38.4 high, so the maximum size is the limit,
    // not the area.
    EXPECT_EQ(text->EffectiveFontSize(), 32);
    text->SetText("The vehicle does not have enough energy!");  // 40 characters
    // Unwrapped, 40 characters at size s are 20 s wide: 576 allows 28. Wrapped into two lines,
    // the height 2 x 1.2 s must stay within 76: 31 fits, 32 does not.
    EXPECT_EQ(text->EffectiveFontSize(), 31);
    // On one line the width allows 576 / 20 = 28.8, and the whole size below that is 28.
    text->horizontalOverflow = Text::HorizontalOverflow::Overflow;
    EXPECT_EQ(text->EffectiveFontSize(), 28) << "without wrapping only the width decides";
    EXPECT_FALSE(text->IsTruncated());
    text->resizeTextForBestFit = false;
    // One line at size 80 is 80 x 1.2 = 96 high, more than the 76 available, and with best fit off
    // nothing shrinks it.
    text->fontSize = 80;
    EXPECT_TRUE(text->IsTruncated()) << "a fixed size that is taller than the area is cut";
}

TEST_F(UiTest, AspectRatioFitterFitsAndEnvelopesItsParent) {
    const Ref<RectTransform> parent = MakeRect("Frame", canvas->transform(), {0, 0}, {400, 200});
    const Ref<RectTransform> photo = MakeRect("Photo", parent, {0, 0}, {10, 10});
    const Ref<AspectRatioFitter> fitter = photo->gameObject()->AddComponent<AspectRatioFitter>();
    fitter->aspectRatio = 1.0f;
    // For a square in a 400 x 200 parent, fitting inside takes the shorter side, 200, and
    // enveloping takes the longer one, 400, so it sticks out above and below.
    fitter->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    fitter->UpdateRect();
    EXPECT_EQ(photo->rect().Size(), Vector2(200, 200));
    fitter->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    fitter->UpdateRect();
    EXPECT_EQ(photo->rect().Size(), Vector2(400, 400));
    fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    fitter->aspectRatio = 2.0f;
    parent->SetSizeDelta({600, 200});
    Frame();
    // This mode leaves the width alone and derives the height from it, so the two sides are
    // compared with each other instead of with fixed numbers.
    EXPECT_FLOAT_EQ(photo->rect().height, photo->rect().width / 2) << "followed in the next frame";
}
