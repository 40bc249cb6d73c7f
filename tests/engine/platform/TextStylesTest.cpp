/*
 * Checks styled text at two levels: the parser's output, character by character, and the pixels of
 * drawn frames. The parser cases need no canvas and compare the characters, colours and sizes that
 * remain once the tags are taken out. The drawing cases place a label, render a frame and measure
 * the bounding box of the pixels in a pure colour. Text is therefore drawn in red, green or white,
 * so that one channel test can tell the parts apart. A box describes the last frame drawn, so
 * Frame must run after a change and before Lit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"
#include "tests/engine/platform/CanvasFixture.h"

namespace {

std::u32string U(const std::string& s) {
    return TextMetrics::DecodeUtf8(s);
}

// The characters left after the tags, as UTF-8-free ASCII for comparing.
std::string Codes(const std::vector<RichText::Char>& chars) {
    // The cast keeps one byte per code, which is enough because the strings in these cases are
    // ASCII.
    std::string out;
    for (const auto& c : chars) out.push_back(char(c.code));
    return out;
}

// Adds label making and pixel measuring to the canvas fixture. Positions and box edges use the
// same units with y growing upwards, so a rectangle's edges can be compared directly with a
// measured box.
class TextStylesTest : public CanvasFixture {
protected:
    // The label sits on the same object as an image and so shares its rectangle. The image has
    // alpha 0, which keeps it out of the measured pixels.
    Ref<Text> MakeText(Vector2 centre, Vector2 size, const std::string& content, int fontSize) {
        const Ref<Image> box = MakeImage(centre, size, Color(1, 1, 1, 0));
        const Ref<Text> text = box->gameObject()->AddComponent<Text>();
        text->color = Color(1, 1, 1, 1);
        text->fontSize = fontSize;
        text->alignment = TextAnchor::MiddleCenter;
        text->SetText(content);
        return text;
    }
    // The bounding box of pixels whose channel `c` is over half and the others under half.
    struct Box {
        // The limits start inverted, so the first matching pixel sets all four. With no match the
        // count stays 0 and height returns 0 instead of a negative number.
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1, count = 0;
        int height() const { return count ? y1 - y0 + 1 : 0; }
    };
    // Scans the last frame for one pure colour: channel 0, 1 or 2 selects red, green or blue, and
    // 3 selects white, where all three must be over half.
    Box Lit(int channel) {
        std::vector<unsigned char> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(DesktopBackend::ReadFrame(rgba, w, h));
        Box box;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are read from the end of the buffer, so y = 0 is the buffer's last row and
                // larger y is higher in the picture.
                const unsigned char* p =
                    &rgba[(std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)) * 4u];
                bool match = true;
                for (int k = 0; k < 3; ++k) match = match && ((p[k] > 128) == (k == channel || channel == 3));
                if (!match) continue;
                box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
                ++box.count;
            }
        return box;
    }
};

}  // namespace

TEST(RichText, TagsStyleWhatTheyEncloseAndAreNotDrawn) {
    const Color white(1, 1, 1, 1);
    struct Case {
        std::string text;
        std::string drawn;
        std::vector<Color> colors;  // of each drawn character
        std::vector<float> sizes;
        const char* why;
    };
    // The hex alpha 80 is 128 out of 255, hence the fraction in half.
    const Color red(1, 0, 0, 1), lime(0, 1, 0, 1), half(1, 0, 0, 128.0f / 255.0f);
    // The base style is white at size 10. A percentage applies to the enclosing size: 50% inside
    // size 20 gives 10, where half of the base would give 5. In the unclosed case the expected
    // length is 15, one for the leading letter and 14 for the tag's own characters.
    const Case cases[] = {
        {"a<color=#ff0000>b</color>c", "abc", {white, red, white}, {10, 10, 10}, "a colour and its end"},
        {"<color=#f00>a<color=lime>b</color>c</color>",
         "abc",
         {red, lime, red},
         {10, 10, 10},
         "nested colours"},
        {"<color=\"#ff000080\">a</color>", "a", {half}, {10}, "quoted, with alpha"},
        {"<size=20>a<size=50%>b</size></size>c",
         "abc",
         {white, white, white},
         {20, 10, 10},
         "sizes and percent"},
        {"<b>a</b><i>b</i>", "ab", {white, white}, {10, 10}, "bold and italic are dropped"},
        {"<color=nope>a</color>b", "ab", {white, white}, {10, 10}, "an unreadable colour styles nothing"},
        {"<size=99999>a", "a", {white}, {500}, "sizes are capped"},
        {"<foo>a</color>",
         "<foo>a",
         {white, white, white, white, white, white},
         {10, 10, 10, 10, 10, 10},
         "unknown tags are text; a stray closing tag is dropped"},
        {"a<color=#ff0000", "a<color=#ff0000", std::vector<Color>(15, white), std::vector<float>(15, 10),
         "an unclosed tag is text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto chars = RichText::Parse(U(c.text), white, 10.0f, true);
        EXPECT_EQ(Codes(chars), c.drawn);
        // Stops the test on a length mismatch, since the loop below indexes both expected lists by
        // the parsed characters.
        ASSERT_EQ(chars.size(), c.colors.size());
        for (std::size_t i = 0; i < chars.size(); ++i) {
            EXPECT_EQ(chars[i].color, c.colors[i]) << i;
            EXPECT_EQ(chars[i].size, c.sizes[i]) << i;
        }
    }
    EXPECT_EQ(Codes(RichText::Parse(U("<b>a</b>"), white, 10.0f, false)), "<b>a</b>") << "rich text off";
    // The tag supplies an opaque red and the text's own alpha is 0.5, so the product 1 x 0.5 is
    // expected.
    const auto faded = RichText::Parse(U("<color=red>a</color>"), Color(1, 1, 1, 0.5f), 10.0f, true);
    EXPECT_EQ(faded[0].color, Color(1, 0, 0, 0.5f)) << "a tag's colour fades with the text";
}

TEST_F(TextStylesTest, ColourAndSizeTagsAreDrawnStyled) {
    MakeText(Vector2(130, 60), Vector2(240, 60), "<color=#ff0000>HHH</color> <color=#00ff00>HHH</color>", 20);
    Frame();
    const Box red = Lit(0), green = Lit(1);
    // An empty box has x1 = -1 and x0 = 1 << 20, which would satisfy the ordering check below with
    // nothing drawn. These guards rule that out.
    ASSERT_GT(red.count, 20);
    ASSERT_GT(green.count, 20);
    EXPECT_LT(red.x1, green.x0) << "the red word comes first";
    EXPECT_EQ(Lit(3).count, 0) << "no white left: every glyph took its tag's colour";

    // Starts again with an empty scene, otherwise the first label would still be drawn and counted
    // in the boxes.
    Engine::Reset();
    SetUp();
    const Ref<Text> text = MakeText(Vector2(130, 100), Vector2(240, 120),
                                    "<color=#ff0000>H</color>"
                                    "<size=40><color=#00ff00>H</color></size>",
                                    20);
    Frame();
    const Box small = Lit(0), large = Lit(1);
    // Also guards the division by the small height below.
    ASSERT_GT(small.count, 0);
    EXPECT_NEAR(double(large.height()) / small.height(), 2.0, 0.2) << "twice the size, twice as tall";
    // A capital H has no descender, so its lowest lit row marks the baseline.
    EXPECT_EQ(small.y0, large.y0) << "both stand on one baseline";
    // The label's own colour is white, which lights all three channels, so the green-only filter
    // must find nothing.
    text->supportRichText = false;
    Frame();
    EXPECT_EQ(Lit(1).count, 0) << "without rich text the tags are plain text in the text's colour";
}

// A label along a turned rect (a wheel's slice names run along the radius) turns with the rect and
// keeps the size it has upright.
TEST_F(TextStylesTest, TextOnATurnedRectTurnsWithItAtItsOwnSize) {
    // The rectangle spans x from 20 to 180, which is where the 80 used in the offset check below
    // comes from: half of 160.
    const Ref<Text> text = MakeText(Vector2(100, 200), Vector2(160, 30), "HHHHH", 20);
    text->color = Color(1, 0, 0, 1);
    text->alignment = TextAnchor::MiddleLeft;
    Frame();
    const Box upright = Lit(0);
    ASSERT_GT(upright.count, 50);
    // The label must be clearly longer than it is tall, or swapping width and height after the
    // turn would prove little.
    ASSERT_GT(upright.x1 - upright.x0, 2 * upright.height()) << "the label runs across";
    text->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));  // a quarter turn anticlockwise
    Frame();
    const Box turned = Lit(0);
    // The glyph edges fall on different pixels once turned, so the lit count may differ by a
    // tenth.
    EXPECT_NEAR(turned.count, upright.count, upright.count / 10);
    EXPECT_NEAR(turned.y1 - turned.y0, upright.x1 - upright.x0, 2) << "as long as upright";
    EXPECT_NEAR(turned.x1 - turned.x0, upright.y1 - upright.y0, 2) << "as tall as upright";
    // The start of the line (the rect's left end) turned to its bottom end.
    EXPECT_NEAR(turned.y0 - (200 - 80), upright.x0 - (100 - 80), 2);
    // The line stays centred across the rectangle, whose centre is at x = 100.
    EXPECT_NEAR((turned.x0 + turned.x1) / 2.0, 100.0, 3.0);
}

TEST_F(TextStylesTest, BestFitDrawsTheLargestSizeThatFits) {
    // The rectangle covers x from 20 to 180 and y from 60 to 140, the limits checked at the end.
    const Ref<Text> text = MakeText(Vector2(100, 100), Vector2(160, 80), "FIT", 8);
    text->color = Color(1, 0, 0, 1);
    Frame();
    const int fixed = Lit(0).height();
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 4;
    // The upper limit is far taller than the 80 unit rectangle, so the rectangle and not this
    // limit decides the size.
    text->resizeTextMaxSize = 300;
    Frame();
    const Box fitted = Lit(0);
    EXPECT_GT(fitted.height(), 4 * fixed) << "grown well past its font size";
    EXPECT_GE(fitted.x0, 20);
    EXPECT_LE(fitted.x1, 180);
    EXPECT_GE(fitted.y0, 60);
    EXPECT_LE(fitted.y1, 140) << "and still inside its rectangle";
    EXPECT_GT(fitted.height(), 40) << "its capitals fill over half the height: the size is bound by it";
}
