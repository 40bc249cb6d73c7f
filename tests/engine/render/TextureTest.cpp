/*
 * Checks how Texture2D encodes, decodes, scales and stores pixels, and that a sprite must fit
 * inside its texture. Pattern supplies an image for exact comparison after a PNG round trip, while
 * Gradient and MeanError measure how close a JPEG stays. Calls that refuse their input return
 * false, and a refused load must leave the old image in place.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {
// A 4x3 image whose every pixel differs, with varying alpha; row 0 is the bottom row.
std::unique_ptr<Texture2D> Pattern(TextureFormat format = TextureFormat::RGBA32) {
    // The formulas stay within a byte over the 4x3 range: red reaches 180, green 200, blue falls
    // to 168 and alpha to 125. A larger image would wrap.
    auto t = std::make_unique<Texture2D>(4, 3, format, false);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            t->SetPixel(x, y,
                        Color32(std::uint8_t(x * 60), std::uint8_t(y * 100), std::uint8_t(200 - x * 10 - y),
                                std::uint8_t(255 - x * 40 - y * 5)));
    return t;
}

// A smooth 64x64 gradient: JPEG keeps it close at any sensible quality.
std::unique_ptr<Texture2D> Gradient() {
    // Dividing by 63 rather than 64 makes the ramps run from exactly 0 to exactly 1.
    auto t = std::make_unique<Texture2D>(64, 64, TextureFormat::RGB24, false);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t->SetPixel(x, y, Color(x / 63.0f, y / 63.0f, 0.5f, 1.0f));
    return t;
}

// Mean absolute difference per colour channel on the 0 to 255 scale, with alpha left out. Both
// images must have the same size, since b is read with a's indices. Channels widen to int before
// the subtraction, so a negative difference does not wrap.
double MeanError(const Texture2D& a, const Texture2D& b) {
    double sum = 0.0;
    const auto pa = a.GetPixels32(), pb = b.GetPixels32();
    for (std::size_t i = 0; i < pa.size(); ++i)
        sum += std::abs(pa[i].r - pb[i].r) + std::abs(pa[i].g - pb[i].g) + std::abs(pa[i].b - pb[i].b);
    return sum / double(pa.size() * 3);
}

// Reads four bytes, highest first, the order PNG uses. The first byte is widened to unsigned
// before the shift, because a value of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t Be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
// The reverse of Be32: 100000 is 0x000186A0 and is written as 00 01 86 A0.
void PutBe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v >> 24), p[1] = std::uint8_t(v >> 16), p[2] = std::uint8_t(v >> 8),
    p[3] = std::uint8_t(v);
}

using Textures = RenderTest;
}  // namespace

TEST_F(Textures, PngRoundTripIsExactWithAlphaAndRowOrder) {
    const auto source = Pattern();
    const auto png = source->EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    // Starts at another size on purpose, so LoadImage has to resize the texture to 4x3.
    Texture2D read(2, 2);
    ASSERT_TRUE(read.LoadImage(png));
    EXPECT_EQ(read.width(), 4);
    EXPECT_EQ(read.height(), 3);
    EXPECT_EQ(read.format(), TextureFormat::RGBA32);
    EXPECT_EQ(read.GetPixels32(), source->GetPixels32());
}

TEST_F(Textures, OpaqueFormatsLoadWithoutAlpha) {
    Texture2D read(2, 2);
    // An RGB24 source is written without alpha, and the loaded format follows the file, not the
    // texture that receives it.
    ASSERT_TRUE(read.LoadImage(Pattern(TextureFormat::RGB24)->EncodeToPNG()));
    EXPECT_EQ(read.format(), TextureFormat::RGB24);
    EXPECT_FALSE(read.hasAlpha());
    EXPECT_EQ(read.formatName(), "RGB24");
}

TEST_F(Textures, JpegRoundTripKeepsSizeAndIsCloseAndQualityMatters) {
    const auto gradient = Gradient();
    const Texture2D& source = *gradient;
    Texture2D low(2, 2), high(2, 2);
    const auto lowFile = source.EncodeToJPG(10);
    const auto highFile = source.EncodeToJPG(95);
    ASSERT_TRUE(low.LoadImage(lowFile));
    ASSERT_TRUE(high.LoadImage(highFile));
    EXPECT_EQ(high.width(), 64);
    EXPECT_EQ(high.height(), 64);
    EXPECT_EQ(high.format(), TextureFormat::RGB24);
    EXPECT_LT(lowFile.size(), highFile.size());
    // An average error of 2 levels out of 255 is allowed, since JPEG is lossy.
    EXPECT_LT(MeanError(source, high), 2.0);
    EXPECT_LT(MeanError(source, high), MeanError(source, low));
    // The bottom-left corner must stay bottom-left (dark red, dark green).
    EXPECT_LT(high.GetPixel(0, 0).r, 0.1f);
    EXPECT_GT(high.GetPixel(63, 63).g, 0.9f);
}

TEST_F(Textures, HostileOrBrokenImagesAreRefusedAndChangeNothing) {
    auto png = Pattern()->EncodeToPNG();
    // IHDR width and height sit at bytes 16..23; claim 100000 x 100000 pixels.
    auto huge = png;
    PutBe32(huge.data() + 16, 100000);
    PutBe32(huge.data() + 20, 100000);
    ASSERT_EQ(Be32(huge.data() + 16), 100000u);
    auto truncated = png;
    // The PNG signature and the IHDR chunk take 8 + 25 = 33 bytes, so a cut at 40 keeps the size
    // header but loses the pixel data.
    truncated.resize(40);
    const std::vector<std::uint8_t> notAnImage{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};

    struct Case {
        // Points at the local vectors, which must outlive the case table.
        const std::vector<std::uint8_t>* data;
        const char* why;
    };
    const std::vector<std::uint8_t> empty;
    const Case cases[] = {{&huge, "header larger than the cap"},
                          {&truncated, "truncated file"},
                          {&notAnImage, "neither PNG nor JPEG"},
                          {&empty, "no bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const auto t = Pattern();
        // Cleared for each case, so the last check asks for exactly one logged problem per refused
        // load.
        problems.clear();
        EXPECT_FALSE(t->LoadImage(*c.data));
        EXPECT_EQ(t->width(), 4);
        EXPECT_EQ(t->GetPixels32(), Pattern()->GetPixels32());
        EXPECT_EQ(problems.size(), 1u);
    }
}

TEST_F(Textures, BilinearScaleOfAKnownImage) {
    // Black to white across two pixels, widened to four: pixel centres fall at -0.25, 0.25, 0.75
    // and 1.25 source pixels, so the edges clamp and the middle two interpolate.
    Texture2D t(2, 1, TextureFormat::RGB24, false);
    t.SetPixel(0, 0, Color(0, 0, 0, 1));
    t.SetPixel(1, 0, Color(1, 1, 1, 1));
    ASSERT_TRUE(t.ScaleBilinear(4, 1));
    EXPECT_EQ(t.format(), TextureFormat::RGBA32);
    // White is 255, so the middle pixels are 0.25 x 255 = 63.75 and 0.75 x 255 = 191.25, rounded
    // to 64 and 191. The tolerance of 1 leaves room for other rounding.
    const std::uint8_t expected[] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Color32(t.GetPixel(x, 0)).r, expected[x], 1);
        EXPECT_EQ(Color32(t.GetPixel(x, 0)).a, 255);
    }
}

// Blending equal pixels must give the same pixel back, without rounding drift, even at half alpha.
// Going from 7x5 to 3x11 shrinks one axis and grows the other.
TEST_F(Textures, ScalingKeepsAFlatColourExactly) {
    Texture2D t(7, 5, TextureFormat::RGBA32, false);
    std::vector<Color32> flat(35, Color32(10, 120, 250, 128));
    ASSERT_TRUE(t.SetPixels32(flat));
    ASSERT_TRUE(t.ScaleBilinear(3, 11));
    for (const Color32& c : t.GetPixels32()) ASSERT_EQ(c, Color32(10, 120, 250, 128));
    // Zero and one past MaxImageSide are both refused.
    EXPECT_FALSE(t.ScaleBilinear(0, 4));
    EXPECT_FALSE(t.ScaleBilinear(Texture2D::MaxImageSide + 1, 4));
}

// A 2x2 texture needs 4 pixels or, at four bytes each, 16 raw bytes, so 3 and 15 are refused.
TEST_F(Textures, PixelArraysMustMatchTheSize) {
    Texture2D t(2, 2);
    EXPECT_FALSE(t.SetPixels(std::vector<Color>(3)));
    EXPECT_FALSE(t.LoadRawTextureData(std::vector<std::uint8_t>(15)));
    EXPECT_TRUE(t.LoadRawTextureData(std::vector<std::uint8_t>(16, 7)));
    EXPECT_EQ(Color32(t.GetPixel(1, 1)), Color32(7, 7, 7, 7));
}

TEST_F(Textures, FormatsStoreTheirChannelsInOrder) {
    struct Case {
        TextureFormat format;
        std::vector<std::uint8_t> bytes;
    };
    // Four different values make a swapped channel visible. Alpha8 keeps only the 40 and R8 only
    // the 10.
    const Color32 c(10, 20, 30, 40);
    const Case cases[] = {{TextureFormat::RGBA32, {10, 20, 30, 40}},
                          {TextureFormat::ARGB32, {40, 10, 20, 30}},
                          {TextureFormat::BGRA32, {30, 20, 10, 40}},
                          {TextureFormat::RGB24, {10, 20, 30}},
                          {TextureFormat::Alpha8, {40}},
                          {TextureFormat::R8, {10}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(TextureFormats::Name(k.format)));
        Texture2D t(1, 1, k.format, false);
        t.SetPixel(0, 0, c);
        const auto raw = t.GetRawTextureData();
        EXPECT_EQ(std::vector<std::uint8_t>(raw.begin(), raw.end()), k.bytes);
    }
}

TEST_F(Textures, SpritesStayInsideTheirTexture) {
    const Ref<Texture2D> t = Texture2D::Create(64, 32);
    // The pivot is given as a fraction of the rect and read back in pixels: 0.5 x 32 = 16. The
    // size is pixels over the last argument: 32 / 16 = 2.
    const Ref<Sprite> s = Sprite::Create(t, Rect(0, 0, 32, 32), Vector2(0.5f, 0.0f), 16.0f);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->pivot(), Vector2(16, 0));
    EXPECT_EQ(s->size(), Vector2(2, 2));
    // The rect would end at 40 + 32 = 72, past the width of 64.
    EXPECT_FALSE(Sprite::Create(t, Rect(40, 0, 32, 32)));
}
