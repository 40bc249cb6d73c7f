/*
 * Checks which object a pointer hits and how points convert between the screen and a rectangle's
 * local space. The hit tests ask the current event system for what lies under a point and compare
 * the name of the first result. Sibling order, canvas order, alpha groups, masks and active state
 * are changed in turn to see the answer change. The fixture's screen is 1080 x 2340 with one
 * canvas unit per pixel, so coordinates on its own canvas can be read as pixels.
 */
#include "UiFixture.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransformUtility.h"

namespace {

// Takes the first result as the topmost one, so the tests here also check the order in which
// RaycastAll returns its hits. An empty list gives "none", a name that no test object carries.
std::string TopHit(Vector2 point) {
    std::vector<RaycastResult> hits;
    EventSystem::current()->RaycastAll(point, hits);
    return hits.empty() ? "none" : hits.front().gameObject->name();
}

}  // namespace

TEST_F(UiTest, ScreenPointsMapIntoNestedScaledAndRotatedRectangles) {
    const Ref<RectTransform> panel = MakeImage("Panel", {540, 1170}, {400, 400});
    panel->SetLocalScale({2, 2, 1});
    const Ref<RectTransform> child = MakeRect("Child", panel, {50, 0}, {20, 20});
    child->SetLocalEulerAngles({0, 0, 90});
    // The child's centre is 50 panel units right of (540, 1170), which the scale of 2 makes 100
    // pixels: (640, 1170). The tested point lies 10 pixels above it.
    const auto local =
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, {540 + 100, 1170 + 10});
    ASSERT_TRUE(local.has_value());
    // 10 screen pixels up is 5 panel units up, which the child's 90-degree turn makes its +x.
    EXPECT_NEAR(local->x, 5, 1e-3f);
    EXPECT_NEAR(local->y, 0, 1e-3f);
    // The child's half size of 10 units is 20 pixels on screen, so 19 above its centre is inside
    // and 21 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*child, {640, 1170 + 19}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*child, {640, 1170 + 21}));
    const Rect screen = RectTransformUtility::ScreenRect(*panel);
    // 400 units at scale 2 are 800 pixels, and half of that left of 540 is 140.
    EXPECT_NEAR(screen.x, 140, 1e-3f);
    EXPECT_NEAR(screen.width, 800, 1e-3f);
}

TEST_F(UiTest, TopmostRaycastTargetWins) {
    MakeImage("Back", {300, 300}, {200, 200});
    MakeImage("Front", {350, 300}, {200, 200});  // later sibling: drawn on top
    const Ref<RectTransform> ghost = MakeImage("Ghost", {300, 300}, {50, 50});
    // The ghost is the last sibling and covers (300, 300), so it would win there if it were a
    // target.
    ghost->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(TopHit({300, 300}), "Front") << "a later sibling is on top; a non-target is skipped";
    // The back image spans x 200 to 400 and the front one 250 to 450, so only the back one lies
    // under x = 220.
    EXPECT_EQ(TopHit({220, 300}), "Back");
    EXPECT_EQ(TopHit({900, 900}), "none");

    const Ref<Canvas> popup = MakeCanvas("Popup", 5);
    MakeImage("Dialog", {300, 300}, {100, 100}, popup->transform());
    EXPECT_EQ(TopHit({300, 300}), "Dialog") << "a canvas with a higher sorting order is above";
    // No frame runs between this change and the next hit, so the raycast must use the current
    // sorting order, not one kept from an earlier frame.
    popup->sortingOrder = -1;
    EXPECT_EQ(TopHit({300, 300}), "Front") << "and below with a lower one";
}

TEST_F(UiTest, AlphaGroupsAndMasksDecideWhatPointersReach) {
    MakeImage("Below", {300, 300}, {400, 400});
    const Ref<RectTransform> overlay = MakeImage("Overlay", {300, 300}, {400, 400});
    const Ref<CanvasGroup> group = overlay->gameObject()->AddComponent<CanvasGroup>();
    const Ref<RectTransform> inner = MakeImage("Inner", {300, 300}, {100, 100}, overlay);
    EXPECT_EQ(TopHit({300, 300}), "Inner");

    group->blocksRaycasts = false;
    EXPECT_EQ(TopHit({300, 300}), "Below") << "a group that does not block lets pointers through its subtree";
    const Ref<CanvasGroup> own = inner->gameObject()->AddComponent<CanvasGroup>();
    // The group on the inner image blocks raycasts itself. Cut off from the overlay's group, it
    // makes the image reachable again, although the overlay around it still lets pointers through.
    own->ignoreParentGroups = true;
    EXPECT_EQ(TopHit({300, 300}), "Inner") << "unless a group below ignores its parents";
    // Restores plain nesting and a blocking overlay, so that the checks below do not depend on the
    // group settings tried above.
    own->ignoreParentGroups = false;
    group->blocksRaycasts = true;

    // A mask clips hits of children that stick out of it.
    const Ref<RectTransform> viewport = MakeImage("Viewport", {800, 800}, {100, 100});
    viewport->gameObject()->AddComponent<Mask>();
    // The content spans y 750 to 1050 but its mask only 750 to 850. So 820 lies in both, while
    // 1000 lies on the content and outside the mask.
    MakeImage("Content", {800, 900}, {100, 300}, viewport);
    EXPECT_EQ(TopHit({800, 820}), "Content");
    EXPECT_EQ(TopHit({800, 1000}), "none") << "outside the mask nothing is hit";

    // Inner is a child of the overlay and goes inactive with it, which leaves only the image
    // behind them.
    overlay->gameObject()->SetActive(false);
    EXPECT_EQ(TopHit({300, 300}), "Below") << "inactive objects are not hit";
}

TEST_F(UiTest, WorldSpaceCanvasesAreHitThroughTheirCamera) {
    const Ref<GameObject> eye = GameObject::Create("Eye");
    // Ten units in front of the canvas plane at z = 0 and unrotated, the camera looks along +z
    // straight at the canvas centre.
    eye->transform()->SetPosition({0, 0, -10});
    const Ref<Camera> camera = eye->AddComponent<Camera>();
    const Ref<Canvas> world = MakeCanvas("Sign", 0);
    world->renderMode = RenderMode::WorldSpace;
    world->worldCamera = camera;
    world->rectTransform()->SetSizeDelta({4, 4});
    world->rectTransform()->SetPosition({0, 0, 0});
    // The panel is 2 wide and centred at x = 1, so it covers x 0 to 2: the right half of the
    // 4-wide canvas. The left half carries no image, so a point there hits nothing.
    const Ref<RectTransform> panel = MakeRect("Panel", world->transform(), {1, 0}, {2, 4});
    panel->gameObject()->AddComponent<Image>();
    // The main canvas's images would cover the centre: keep them out of the way.
    canvas->gameObject()->SetActive(false);

    const Vector2 centre = RectTransformUtility::WorldToScreenPoint(camera, {0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-2f) << "the camera looks at the canvas centre";
    EXPECT_EQ(TopHit(centre + Vector2(20, 0)), "Panel") << "right of the centre is the panel";
    EXPECT_EQ(TopHit(centre - Vector2(20, 0)), "none");
    // The conversion needs the same camera as the canvas, because a screen point stands for a ray
    // that has to be met with the panel's plane. The ray through the centre meets it at x = 0, one
    // unit left of the panel's middle.
    const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, centre, camera);
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, -1, 1e-3f) << "the screen centre is the panel's left edge";
}

TEST_F(UiTest, AnchorsPivotsAndStretchPlaceRectanglesOnScreen) {
    // A 400 x 200 parent centred on the screen: its corners are (340, 1070) and (740, 1270).
    const Ref<RectTransform> parent = MakeRect("Parent", canvas->transform(), {0, 0}, {400, 200});
    struct Case {
        const char* why;
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        Rect expected;  // on screen
    };
    // The anchors pick a point or span of the parent, and the pivot is the child's point placed
    // there, moved by anchoredPosition. Top right: (740 - 10, 1270 - 20) = (730, 1250) is the
    // child's top right corner, so its bottom left is (630, 1200). When stretched, sizeDelta is
    // added to the anchor span: 400 - 20 = 380 by 200 - 20 = 180. The top strip has no vertical
    // span, so its height is just the 40, hanging down from 1270 to 1230.
    const Case cases[] = {
        {"centre anchors, centre pivot",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         Rect(490, 1145, 100, 50)},
        {"bottom-left anchors and pivot, offset",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         Rect(350, 1090, 100, 50)},
        {"top-right anchors and pivot, inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -20},
         {100, 50},
         Rect(630, 1200, 100, 50)},
        {"full stretch with a 10-unit inset each side",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         Rect(350, 1080, 380, 180)},
        {"horizontal stretch along the top",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, 0},
         {0, 40},
         Rect(340, 1230, 400, 40)},
        {"pivot moves the rectangle around the anchored point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {0, 0},
         {100, 50},
         Rect(540, 1120, 100, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const Ref<RectTransform> child = MakeRect("Child", parent, {0, 0}, {0, 0});
        child->SetAnchorMin(c.anchorMin);
        child->SetAnchorMax(c.anchorMax);
        child->SetPivot(c.pivot);
        child->SetSizeDelta(c.sizeDelta);
        child->SetAnchoredPosition(c.anchoredPosition);
        const Rect screen = RectTransformUtility::ScreenRect(*child);
        EXPECT_NEAR(screen.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(screen.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(screen.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(screen.height, c.expected.height, 1e-3f);
        // The screen point at the rectangle's centre maps back to its local centre.
        const auto local = RectTransformUtility::ScreenPointToLocalPointInRectangle(*child, screen.Center());
        ASSERT_TRUE(local.has_value());
        // Local points are measured from the pivot, so the centre is (0, 0) only for a centred
        // pivot; a 100 x 50 child with its pivot at the bottom left has it at (50, 25).
        EXPECT_NEAR(local->x, child->rect().Center().x, 1e-3f);
        EXPECT_NEAR(local->y, child->rect().Center().y, 1e-3f);
        // No frame runs inside this loop, so the child is destroyed on the spot and the next case
        // starts with an empty parent.
        Object::DestroyImmediate(Ref<Object>(child->gameObject().Get()));
    }
}
