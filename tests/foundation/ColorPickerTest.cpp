/*
 * Checks a colour picker and the preview that follows it by driving them as a player would and
 * reading back the results. The fixture loads a small scene, gives the picker its material and
 * listens to its two events. The tests then set a colour or move a simulated finger, and compare
 * the picker's h, s and v with the vector in the material and with the events raised. The event
 * records live in the fixture, so tests that loop over several gestures clear what they count
 * before each one.
 */
#include "WidgetFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/store/Folders.h"
#include "engine/ui/Image.h"
#include "foundation/ColorPicker.h"
#include "foundation/ColorPreview.h"

using namespace Orvex;

namespace {

// A picker 600 x 400 in the middle of the screen: its picking square is 400 pixels wide, centred
// at the screen point (540, 1170), so 1 square unit is 400 pixels.
const char* const PickerScene = R"({"objects": [
 {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
 {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}, {"type": "GraphicRaycaster"}],
  "children": [
   {"name": "Picker", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 600, "y": 400}}},
     {"type": "Image"}, {"type": "Orvex.ColorPicker"}]},
   {"name": "Preview", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": {"x": 0, "y": 600}}},
     {"type": "Image", "fields": {"raycastTarget": false}},
     {"type": "Orvex.ColorPreview", "fields": {"previewGraphic": {"$ref": "Canvas/Preview", "$component": "Image"},
                                               "colorPicker": {"$ref": "Canvas/Picker", "$component": "Orvex.ColorPicker"}}}]}]}
]})";

const Vector2 Centre(540, 1170);
// Turns picker units into screen pixels, so that test points can be written in the same units as
// the ring and the square. At(0.45f, 0) is (540 + 180, 1170) = (720, 1170), halfway across the
// ring's width.
Vector2 At(float x, float y) {
    return Centre + Vector2(x, y) * 400.0f;
}

class ColorPickerTest : public WidgetTest {
protected:
    // The assets folder is switched before the scene loads and the shader is looked up, and the
    // old folder is kept for TearDown.
    void SetUp() override {
        WidgetTest::SetUp();
        previousAssets = Folders::Assets();
        Folders::SetAssets(std::string(TRUCKGAME_SOURCE_DIR) + "/assets");
        Load(PickerScene);
        picker = Find<ColorPicker>("Canvas/Picker");
        // The game's picker material: ring from 0.4 to 0.5, square of half side 0.25.
        material = Material::Create(Shader::Find("Orvex/ColorPicker"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with an
        // empty material.
        ASSERT_TRUE(material);
        Find<Image>("Canvas/Picker")->material = material;
        picker->onColorChanged.AddListener([this](Color) { ++changes; });
        picker->afterColorChanged.AddListener([this](Color c) { released.push_back(c); });
        // The first frame runs with the listeners already attached. A change raised while the
        // widgets start would be counted, and the first test would then not find exactly one.
        Frame();
    }
    void TearDown() override {
        WidgetTest::TearDown();
        Folders::SetAssets(previousAssets);
    }
    // Reads what was last written to the material, which can differ from the picker's own fields:
    // h, s and v are in x, y and z, and w stays 0.
    Vector4 DrawnHsv() const { return material->GetVector("_HSV"); }

    Ref<ColorPicker> picker;
    Ref<Material> material;
    int changes = 0;
    std::vector<Color> released;
    std::filesystem::path previousAssets;
};

}  // namespace

TEST_F(ColorPickerTest, ThePickedColourConvertsBothWaysAndReachesTheMaterial) {
    picker->SetColor(Color(1, 0, 0, 1));
    EXPECT_EQ(picker->h, 0.0f);
    EXPECT_EQ(picker->s, 1.0f);
    EXPECT_EQ(picker->v, 1.0f);
    EXPECT_EQ(picker->color(), Color(1, 0, 0, 1));
    EXPECT_EQ(DrawnHsv(), Vector4(0, 1, 1, 0));
    EXPECT_EQ(changes, 1);

    // With the flag off, SetColor still converts, but the event is not raised and the material
    // keeps the earlier red. For this dark blue the largest component gives v = 0.5, and the hue
    // of 240 degrees gives 240 / 360 = 2/3.
    picker->triggerOnChange = false;
    picker->SetColor(Color(0, 0, 0.5f, 1));
    EXPECT_FLOAT_EQ(picker->h, 2.0f / 3.0f);
    EXPECT_EQ(picker->v, 0.5f);
    EXPECT_EQ(changes, 1) << "not raised";
    EXPECT_EQ(DrawnHsv(), Vector4(0, 1, 1, 0)) << "not drawn";

    Frame();
    // Width over height, 600 / 400 = 1.5, expected here even though triggerOnChange is still off.
    EXPECT_FLOAT_EQ(material->GetFloat("_AspectRatio"), 1.5f);
}

// Hue is the angle counted anticlockwise from the right, as a part of a full turn. The top is 90 /
// 360 = 0.25, and the bottom must come out as 0.75, not as -0.25.
TEST_F(ColorPickerTest, APressInTheRingPicksTheHueFromItsAngle) {
    // This colour has s = (0.5 - 0.25) / 0.5 = 0.5 and v = 0.5, away from both ends of the range,
    // so a ring press that disturbed the saturation would show.
    picker->SetColor(Color(0.5f, 0.25f, 0.25f, 1));
    struct Case {
        Vector2 point;
        float hue;
    };
    const Case cases[] = {
        {At(0.45f, 0), 0.0f}, {At(0, 0.45f), 0.25f}, {At(-0.45f, 0), 0.5f}, {At(0, -0.45f), 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hue);
        changes = 0;
        released.clear();
        finger.Click(c.point);
        EXPECT_NEAR(picker->h, c.hue, 1e-5f);
        EXPECT_FLOAT_EQ(picker->s, 0.5f) << "saturation and value stay";
        EXPECT_EQ(changes, 1);
        ASSERT_EQ(released.size(), 1u);
        EXPECT_EQ(released[0], picker->color());
        EXPECT_EQ(picker->pointerDownLocation, ColorPicker::PointerDownLocation::Outside);
    }
    // The ring's angle keeps counting when a drag leaves the ring.
    finger.Drag(At(0.45f, 0), At(-0.05f, 0.1f));
    // The drag ends about 0.11 from the centre, inside the square, yet still sets the hue, because
    // the place of the press decides what a drag picks. The angle is about 2.034 radians, so the
    // hue is about 0.324.
    EXPECT_NEAR(picker->h, std::atan2(0.1f, -0.05f) * ColorPicker::RECIP2PI, 1e-4f);
}

TEST_F(ColorPickerTest, APressInTheSquarePicksSaturationAndValueClampedAtItsEdges) {
    finger.Press(At(-0.25f, -0.25f));
    EXPECT_EQ(picker->pointerDownLocation, ColorPicker::PointerDownLocation::SVSquare);
    EXPECT_NEAR(picker->s, 0.0f, 1e-5f);
    EXPECT_NEAR(picker->v, 0.0f, 1e-5f);
    finger.MoveTo(At(0.05f, -0.125f));
    // The square runs from -0.25 to 0.25 on both axes, so s = (0.05 + 0.25) / 0.5 = 0.6 and v =
    // (-0.125 + 0.25) / 0.5 = 0.25.
    EXPECT_NEAR(picker->s, 0.6f, 1e-4f);
    EXPECT_NEAR(picker->v, 0.25f, 1e-4f);
    finger.MoveTo(At(0.45f, 0.45f));  // beyond the upper-right corner, into the ring
    // Unclamped, both would be (0.45 + 0.25) / 0.5 = 1.4. Exact equality holds because the clamp
    // yields 1 itself.
    EXPECT_EQ(picker->s, 1.0f);
    EXPECT_EQ(picker->v, 1.0f);
    const float hue = picker->h;
    finger.Release();
    EXPECT_EQ(picker->h, hue) << "a square drag never changes the hue";
    EXPECT_EQ(Vector4(DrawnHsv()).y, 1.0f);
    // A press, two moves and a release report one final colour, not one for each move.
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(ColorPickerTest, APressInTheGapOrOutsideTheRingChangesNothing) {
    picker->SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    const Color before = picker->color();
    // 0.3 lies between the square's edge and the ring, and 0.6 is beyond the ring but still on the
    // 600 pixel wide image. (0.27, 0.27) is just off the square's corner, about 0.38 from the
    // centre. Each drag ends inside the square, so picking by the current point instead of the
    // pressed one would change the colour.
    for (const Vector2 from : {At(0.3f, 0), At(0.6f, 0), At(0.27f, 0.27f)}) {
        SCOPED_TRACE(from.x);
        changes = 0;
        finger.Drag(from, At(0, 0));
        EXPECT_EQ(picker->color(), before);
        EXPECT_EQ(changes, 0);
    }
}

TEST_F(ColorPickerTest, APickerWithAZeroSideOrNoImagePicksAndReportsNothing) {
    FindAny("Canvas/Picker")->GetComponent<RectTransform>()->SetSizeDelta({0, 400});
    picker->h = 0.1f;
    const ColorPicker::PointerDownLocation before = picker->pointerDownLocation;
    PointerEventData press;
    press.position = At(0, 0.45f);
    // The handlers are called directly, so the test does not depend on a raycast hitting a picker
    // without width. With a normal size this point would set the hue to 0.25.
    picker->OnPointerDown(press);
    picker->OnDrag(press);
    EXPECT_EQ(picker->h, 0.1f);
    EXPECT_EQ(picker->pointerDownLocation, before);
    // Dividing by the zero width could leave a NaN in the position, which later comparisons would
    // not reveal.
    EXPECT_FALSE(std::isnan(picker->pos.x));

    picker->image = {};
    changes = 0;
    picker->SetColor(Color(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(picker->h, 1.0f / 3.0f) << "still converts";
    EXPECT_EQ(changes, 0) << "but reports nothing";
}

TEST_F(ColorPickerTest, ThePreviewFollowsThePickerFromItsStart) {
    const Ref<Image> preview = Find<Image>("Canvas/Preview");
    EXPECT_EQ(preview->color, Color::HSVToRGB(0, 0, 0)) << "the picker's colour at the preview's start";
    finger.Click(At(0, 0.45f));
    EXPECT_EQ(preview->color, picker->color());
    // The picker outlives its preview here. The next colour change must not log an error on
    // account of the destroyed listener.
    Object::DestroyImmediate(Ref<Object>(preview->gameObject()));
    picker->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(log.errors, std::vector<std::string>{});
}
