/*
 * Checks the layout helpers by building small rectangle trees, running a fit, and comparing sizes,
 * scales or positions with numbers worked out by hand. Some tests call the fit method directly;
 * others let it run by activating an object, by an orientation change or after a physics step.
 * Table-driven tests either rebuild the scene for a case through SetUp and TearDown or reuse one
 * tree, in which case the results of earlier rows stay in place unless the loop resets them.
 */
#include <cmath>

#include "WidgetFixture.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/BetterContentSizeFitter.h"
#include "foundation/GridLayoutElementSizeFitter.h"
#include "foundation/LayoutElementScaleFitter.h"
#include "foundation/RectTransformPropertySetter.h"
#include "foundation/RelativeExpand.h"
#include "foundation/UIManager.h"
#include "foundation/UIScaleFitter.h"
#include "foundation/UIToolsHandler.h"
#include "foundation/VerticalLayoutElementScaleFitter.h"

using namespace Orvex;

namespace {

// Row creates its children in index order, so the number passed to ScaleOf is the child's creation
// number. Children that a test adds later come after them.
class LayoutFittersTest : public WidgetTest {
protected:
    // A root of `size` with `count` children of `childSize`.
    static Ref<RectTransform> Row(Vector2 size, int count, Vector2 childSize) {
        const Ref<RectTransform> root = MakeRect("Row", {}, size);
        for (int i = 0; i < count; ++i) MakeRect("Child" + std::to_string(i), root, childSize);
        return root;
    }
    static Vector3 ScaleOf(const Ref<RectTransform>& parent, int child) {
        return parent->GetChild(child)->localScale();
    }
};

}  // namespace

TEST_F(LayoutFittersTest, GridCellsFillTheWidthForTheCountedChildren) {
    // Three of the five children count: the inactive one and the one that ignores layout take no
    // cell. The width left is 300 - 20 padding - 2 x 20 spacing = 240, so a cell is 240 / 3 = 80
    // wide. Cells are square, and the vertical spacing of 7 plays no part.
    const Ref<RectTransform> grid = Row({300, 300}, 3, {50, 50});
    const Ref<GameObject> inactive = MakeRect("Inactive", grid, {50, 50})->gameObject();
    inactive->SetActive(false);
    MakeRect("Ignored", grid, {50, 50})->gameObject()->AddComponent<LayoutElement>()->SetIgnoreLayout(true);
    const Ref<GridLayoutGroup> group = grid->gameObject()->AddComponent<GridLayoutGroup>();
    group->padding.left = 10;
    group->padding.right = 10;
    group->spacing = {20, 7};
    const Ref<GridLayoutElementSizeFitter> fitter =
        grid->gameObject()->AddComponent<GridLayoutElementSizeFitter>();
    int fits = 0;
    fitter->onFitChildren.AddListener([&] { ++fits; });

    fitter->FitChildren();
    EXPECT_EQ(fitter->CountChildren(), 3);
    EXPECT_EQ(group->cellSize, Vector2(80, 80));
    EXPECT_EQ(fits, 1);

    // No counted child: the cells keep their size instead of becoming infinite.
    for (int i = 0; i < 3; ++i) grid->GetChild(i)->gameObject()->SetActive(false);
    fitter->FitChildren();
    EXPECT_EQ(group->cellSize, Vector2(80, 80));
    // The listener does not run again either, so the event tells a real fit from a skipped one.
    EXPECT_EQ(fits, 1);
}

TEST_F(LayoutFittersTest, GridFitOnEnableTogglesTheParentsSecondChildOnlyWhenThereIsOne) {
    // Under a parent with a second child: that child is off for exactly the first frame.
    const Ref<RectTransform> parent = MakeRect("Parent", {}, {400, 400});
    const Ref<RectTransform> grid = Row({300, 300}, 2, {50, 50});
    grid->SetParent(parent);
    const Ref<GameObject> second = MakeRect("Second", parent, {10, 10})->gameObject();
    // Activation runs the fit at once, so the grid stays off until fitOnEnable is set and the
    // second child exists. Two children then share the width of 300 as 150 each.
    grid->gameObject()->SetActive(false);
    grid->gameObject()->AddComponent<GridLayoutGroup>();
    const Ref<GridLayoutElementSizeFitter> fitter =
        grid->gameObject()->AddComponent<GridLayoutElementSizeFitter>();
    fitter->fitOnEnable = true;
    grid->gameObject()->SetActive(true);
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(grid->gameObject()->GetComponent<GridLayoutGroup>()->cellSize, Vector2(150, 150));
    Frame();
    EXPECT_TRUE(second->activeSelf());

    // Alone under its parent: nothing to toggle, the grid itself stays on.
    const Ref<RectTransform> lonelyParent = MakeRect("LonelyParent", {}, {400, 400});
    const Ref<RectTransform> lonely = Row({200, 200}, 1, {50, 50});
    lonely->SetParent(lonelyParent);
    lonely->gameObject()->SetActive(false);
    lonely->gameObject()->AddComponent<GridLayoutGroup>();
    lonely->gameObject()->AddComponent<GridLayoutElementSizeFitter>()->fitOnEnable = true;
    lonely->gameObject()->SetActive(true);
    // Several frames give a delayed switch time to show itself; one that hit the grid would leave
    // it inactive.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(lonely->gameObject()->activeSelf());
    EXPECT_EQ(lonely->gameObject()->GetComponent<GridLayoutGroup>()->cellSize, Vector2(200, 200));
    EXPECT_EQ(log.errors, std::vector<std::string>{});
}

TEST_F(LayoutFittersTest, ContentSizeAddsEachGapMeasuredFromThePreviousChildsSize) {
    // The offset is the child's whole anchored position, not the step from the child before it: C
    // adds 300 - 100 + 50 = 250, although it lies just 150 beyond B. The shares add up to 100 +
    // 150 + 250 = 500 across and 40 + 60 + 120 = 220 down, with the y offsets taken as positive.
    const Ref<RectTransform> content = MakeRect("Content", {}, {1, 1});
    MakeRect("A", content, {100, 40}, {0, 0});
    MakeRect("B", content, {100, 40}, {150, -60});
    const Ref<RectTransform> inactive = MakeRect("C", content, {50, 40}, {300, -120});
    inactive->gameObject()->SetActive(false);
    MakeRect("Ignored", content, {999, 999}, {999, 999})
        ->gameObject()
        ->AddComponent<LayoutElement>()
        ->SetIgnoreLayout(true);
    const Ref<BetterContentSizeFitter> fitter =
        content->gameObject()->AddComponent<BetterContentSizeFitter>();
    int fits = 0;
    fitter->onFit.AddListener([&] { ++fits; });

    struct Case {
        BetterContentSizeFitter::FitDirection direction;
        Vector2 expected;
    };
    // Widths: 100, then 150 - 100 + 100, then 300 - 100 + 50 (the inactive child counts).
    // Heights: 40, then 60 - 40 + 40, then 120 - 40 + 40.
    const Case cases[] = {{BetterContentSizeFitter::FitDirection::Any, {1, 1}},
                          {BetterContentSizeFitter::FitDirection::Horizontal, {500, 1}},
                          {BetterContentSizeFitter::FitDirection::Vertical, {1, 220}},
                          {BetterContentSizeFitter::FitDirection::Both, {500, 220}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.direction));
        // Back to 1 x 1, so that an axis the direction leaves out shows up as an untouched 1.
        content->SetSizeDelta({1, 1});
        fitter->fitDirection = c.direction;
        fitter->Fit();
        EXPECT_EQ(content->sizeDelta(), c.expected);
    }
    EXPECT_EQ(fits, 4) << "raised after every fit, Any included";
}

TEST_F(LayoutFittersTest, RowScaleFitPicksTheAxisAndScalesEveryChild) {
    struct Case {
        const char* why;
        Vector2 size;
        int children;
        Vector2 childSize;
        // A member pointer lets one loop run different fit methods. It is applied to the plain
        // pointer from fitter.Get().
        void (LayoutElementScaleFitter::*fit)();
        float expected;  // every child's scale; 1 when nothing may change
    };
    // The row's aspect shared among its children picks the axis: 0.6 / 3 = 0.2 is below the limit
    // and goes across, 10 / 2 = 5 is above it and goes down. The two designed-size methods use
    // childDimensions instead of the measured child: 600 / 200 = 3 takes off neither padding nor
    // spacing, while (100 - 10) / 45 = 2 does.
    const Case cases[] = {
        // 600 / 1000 / 3 < 0.648: across, 600 / 3 / (100 + 10 x 2 + 5 + 5).
        {"tall row fits across", {600, 1000}, 3, {100, 80}, &LayoutElementScaleFitter::Fit, 200.0f / 130.0f},
        // 1000 / 100 / 2 is wide: down, 100 / (40 + 3 + 7).
        {"wide row fits down", {1000, 100}, 2, {100, 40}, &LayoutElementScaleFitter::Fit, 2.0f},
        // (300 / 3 - (10 x 2 + 10) / 3) / 45.
        {"only vertical uses the designed height",
         {600, 300},
         3,
         {1, 1},
         &LayoutElementScaleFitter::OnlyFitVertical,
         2.0f},
        {"only horizontal uses the designed width",
         {600, 300},
         3,
         {1, 1},
         &LayoutElementScaleFitter::OnlyFitHorizontal,
         3.0f},
        {"zero-size rectangle", {0, 0}, 2, {100, 40}, &LayoutElementScaleFitter::Fit, 1.0f},
        {"children of zero size and no padding",
         {600, 1000},
         1,
         {0, 0},
         &LayoutElementScaleFitter::FitHorizontal,
         1.0f},
        {"children of zero height", {1000, 100}, 2, {100, 0}, &LayoutElementScaleFitter::FitVertical, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // A case gets a scene of its own. The framework has already run SetUp before the loop and
        // runs TearDown once more after it, so both have to bear being repeated.
        SetUp();
        const Ref<RectTransform> row = Row(c.size, c.children, c.childSize);
        const Ref<HorizontalLayoutGroup> group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
        group->spacing = 10;
        // Children of zero height get no padding, since padding would keep the divisor above zero.
        // With a single child there are no gaps either, so the fitter meets a divisor of 0 + 10 x
        // 0 + 0 and has to leave the scale alone.
        if (c.childSize.y != 0.0f) group->padding = {5, 5, 3, 7};
        const Ref<LayoutElementScaleFitter> fitter =
            row->gameObject()->AddComponent<LayoutElementScaleFitter>();
        fitter->childDimensions = {200, 45};
        (fitter.Get()->*c.fit)();
        for (int i = 0; i < c.children; ++i) {
            EXPECT_FLOAT_EQ(ScaleOf(row, i).x, c.expected);
            EXPECT_FLOAT_EQ(ScaleOf(row, i).y, c.expected);
            EXPECT_EQ(ScaleOf(row, i).z, 1.0f);
        }
        EXPECT_TRUE(group->enabled()) << "the group is switched on again";
        TearDown();
    }
}

TEST_F(LayoutFittersTest, ScaleFittersWithoutChildrenOrDesignedSizeChangeNothing) {
    // Without children the count is zero and must not be used as a divisor. This half has no scale
    // to compare, so it passes when the four calls return.
    const Ref<RectTransform> empty = Row({600, 300}, 0, {});
    empty->gameObject()->AddComponent<HorizontalLayoutGroup>();
    const Ref<LayoutElementScaleFitter> rowFitter =
        empty->gameObject()->AddComponent<LayoutElementScaleFitter>();
    rowFitter->childDimensions = {0, 0};
    for (auto fit :
         {&LayoutElementScaleFitter::Fit, &LayoutElementScaleFitter::FitHorizontal,
          &LayoutElementScaleFitter::OnlyFitVertical, &LayoutElementScaleFitter::OnlyFitHorizontal})
        (rowFitter.Get()->*fit)();

    const Ref<RectTransform> column = Row({600, 300}, 2, {10, 10});
    column->gameObject()->AddComponent<VerticalLayoutGroup>();
    const Ref<VerticalLayoutElementScaleFitter> columnFitter =
        column->gameObject()->AddComponent<VerticalLayoutElementScaleFitter>();
    // Here there are children, but the designed size is the zero divisor; their scale must stay at
    // one instead of becoming infinite.
    columnFitter->childDimensions = {0, 0};
    for (auto fit : {&VerticalLayoutElementScaleFitter::SmartFit, &VerticalLayoutElementScaleFitter::FitWidth,
                     &VerticalLayoutElementScaleFitter::FitHeight})
        (columnFitter.Get()->*fit)();
    EXPECT_EQ(ScaleOf(column, 0), Vector3::one);
    EXPECT_EQ(ScaleOf(column, 1), Vector3::one);
}

TEST_F(LayoutFittersTest, ColumnSmartFitTakesTheTighterAxis) {
    // With square children, SmartFit compares the width with the height available per child. 600
    // against 900 / 3 = 300 makes the height the tighter side, and the two gaps of 6 and the
    // paddings take 18 / 3 = 6 from a child's share, so the scale is 294 / 100 = 2.94. The width
    // case takes nothing off.
    struct Case {
        Vector2 size;
        float expected;
    };
    // Three children designed 100 x 100 (aspect 1), spacing 6, paddings 2 + 4.
    const Case cases[] = {
        {{200, 900}, 2.0f},                   // 200 < 900 / 3: to the width, 200 / 100
        {{600, 900}, (300.0f - 6.0f) / 100},  // to the height: (900 / 3 - (12 + 6) / 3) / 100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.x);
        SetUp();
        const Ref<RectTransform> column = Row(c.size, 3, {100, 100});
        const Ref<VerticalLayoutGroup> group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->spacing = 6;
        group->padding.top = 2;
        group->padding.bottom = 4;
        const Ref<VerticalLayoutElementScaleFitter> fitter =
            column->gameObject()->AddComponent<VerticalLayoutElementScaleFitter>();
        fitter->childDimensions = {100, 100};
        fitter->SmartFit();
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ScaleOf(column, i).x, c.expected);
        TearDown();
    }
}

TEST_F(LayoutFittersTest, ScaleFitterKeepsTheDesignedSizeAndScalesToTheParent) {
    const Ref<RectTransform> parent = MakeRect("Parent", {}, {800, 600});
    const Ref<RectTransform> own = MakeRect("Own", parent, {10, 10});
    const Ref<UIScaleFitter> fitter = own->gameObject()->AddComponent<UIScaleFitter>();
    // The designed size replaces the rectangle's 10 x 10, and the scale alone makes up the
    // difference to the parent. Fitting starts in width mode with 800 / 400 = 2. After the switch
    // the height decides with 600 / 200 = 3, even though the width then sticks out: 400 x 3 = 1200
    // in a parent of 800.
    fitter->originalSize = {400, 200};
    fitter->FitInParent();
    EXPECT_EQ(own->localScale(), Vector3(2, 2, 1));
    EXPECT_EQ(own->sizeDelta(), Vector2(400, 200));
    fitter->SwitchFitMode();
    EXPECT_EQ(fitter->GetTitle(), "Fit Mode: Height");
    fitter->FitInParent();
    EXPECT_EQ(own->localScale(), Vector3(3, 3, 1));

    fitter->originalSize = {400, 0};
    fitter->FitInParent();
    EXPECT_EQ(own->localScale(), Vector3(3, 3, 1)) << "a zero designed height leaves the scale";
}

TEST_F(LayoutFittersTest, RelativeExpandTakesWhatTheSiblingsLeave) {
    // The siblings' measures and the offset of 5 are taken from the parent's side. In the height
    // sum a sibling's scale counts twice, so Half takes 100 x 0.5 x 0.5 = 25; in width it counts
    // once and takes 50. The first row comes to 500 - 530 = -30: a negative size is written as it
    // is, not cut off at zero.
    struct Case {
        const char* why;
        bool expandWidth, sum, max, onlyEnabled, sizeDeltaForSibling, sizeDeltaForParent;
        // Both axes are compared. The height rows keep the own width of 30, while the width row
        // sets the height as well, to the parent's 500.
        Vector2 expected;
    };
    // Parent 800 x 500 (size delta 700 x 450 under stretched anchors); siblings: 100 x 100 at scale
    // 0.5, 60 x 300 at scale 1 (its size delta is 40 x 280) and an inactive 200 x 200 at scale 1.
    const Case cases[] = {
        {"height, summed: scale squared",
         false,
         true,
         false,
         false,
         false,
         false,
         {30, 500 - 25 - 300 - 200 - 5}},
        {"height, only active siblings", false, true, false, true, false, false, {30, 500 - 25 - 300 - 5}},
        {"height, largest sibling", false, false, true, true, false, false, {30, 500 - 300 - 5}},
        {"height from size deltas", false, false, true, true, true, true, {30, 450 - 280 - 5}},
        {"width: scale once", true, false, false, true, false, false, {800 - 50 - 60 - 5, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SetUp();
        const Ref<RectTransform> parent = MakeRect("Parent", {}, {800, 500});
        const Ref<RectTransform> own = MakeRect("Own", parent, {30, 30});
        MakeRect("Half", parent, {100, 100})->SetLocalScale({0.5f, 0.5f, 1});
        const Ref<RectTransform> stretched = MakeRect("Tall", parent, {60, 300});
        MakeRect("Inactive", parent, {200, 200})->gameObject()->SetActive(false);
        // Off while the fields are set and the siblings prepared, because activation runs the
        // expansion with whatever values it finds.
        own->gameObject()->SetActive(false);
        const Ref<RelativeExpand> expand = own->gameObject()->AddComponent<RelativeExpand>();
        expand->offset = 5;
        expand->expandWidth = c.expandWidth;
        expand->sumChildSizes = c.sum;
        expand->useMaxChildSize = c.max;
        expand->calculateOnlyEnabledSiblings = c.onlyEnabled;
        expand->useSizeDeltaForSibling = c.sizeDeltaForSibling;
        expand->useSizeDeltaForParent = c.sizeDeltaForParent;
        // With its anchors together a rectangle's size delta equals its size, so they are pulled
        // apart here to make the two measures differ. The expected value can then show that 280
        // was subtracted and not the real height.
        if (c.sizeDeltaForSibling) {
            stretched->SetAnchorMin({0, 0});
            stretched->SetAnchorMax({0, 0.04f});  // 20 of the parent's 500, so the height stays 300
            stretched->SetSizeDelta({40, 280});
        }
        if (c.sizeDeltaForParent) parent->SetSizeDelta({700, 450});
        own->gameObject()->SetActive(true);  // expandOnEnable
        EXPECT_EQ(own->sizeDelta(), c.expected);
        TearDown();
    }
}

TEST_F(LayoutFittersTest, FittersFollowOrientationChangesOnlyWhileEnabled) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "UIManager"}]},
      {"name": "Parent", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 800, "y": 500}}}],
       "children": [
        {"name": "Scaled", "components": [{"type": "RectTransform"},
          {"type": "UIScaleFitter", "fields": {"originalSize": {"x": 400, "y": 100}, "fitOnOrientationChange": true}}]},
        {"name": "Expanded", "components": [{"type": "RectTransform", "fields": {"sizeDelta": {"x": 10, "y": 10}}},
          {"type": "RelativeExpand", "fields": {"expandOnEnable": false, "expandOnOrientationChange": true,
                                                "sumChildSizes": true}}]}]}]})");
    const Ref<UIManager> manager = UIManager::Instance();
    const Ref<RectTransform> parent = FindAny("Parent")->GetComponent<RectTransform>();
    const Ref<UIScaleFitter> scaled = Find<UIScaleFitter>("Parent/Scaled");
    const Ref<RelativeExpand> expanded = Find<RelativeExpand>("Parent/Expanded");
    EXPECT_EQ(scaled->transform()->localScale(), Vector3(2, 2, 1)) << "fitted when created";

    // Switching off has to drop the listener that switching on adds, otherwise the rounds would
    // pile up listeners and one change would fit several times. A round also registers Scaled
    // before Expanded.
    for (int i = 0; i < 3; ++i) {
        scaled->SetEnabled(false);
        scaled->SetEnabled(true);
        expanded->SetEnabled(false);
        expanded->SetEnabled(true);
    }
    EXPECT_EQ(manager->OnOrientationChange.Count(), 2u) << "one listener each after several switches";
    parent->SetSizeDelta({1200, 500});
    manager->UpdateOrientation();
    EXPECT_EQ(scaled->transform()->localScale(), Vector3(3, 3, 1));
    // Scaled is 100 high at its new scale of 3, and the height sum counts the scale twice: 500 -
    // 900 = -400. This needs Scaled to be fitted first within the same change; with its old scale
    // of 2 the result would be 500 - 400 = 100.
    EXPECT_EQ(Find<RectTransform>("Parent/Expanded")->sizeDelta().y, 500 - 100 * 3 * 3);

    // One is stopped by disabling the component, the other by deactivating its object, and both
    // ways must unregister. The parent's new width of 400 would give a scale of 1, so the
    // unchanged 3 shows that no fit ran.
    scaled->SetEnabled(false);
    expanded->gameObject()->SetActive(false);
    EXPECT_FALSE(scaled->_eventRegistered);
    EXPECT_EQ(manager->OnOrientationChange.Count(), 0u);
    parent->SetSizeDelta({400, 500});
    manager->UpdateOrientation();
    EXPECT_EQ(scaled->transform()->localScale(), Vector3(3, 3, 1));
}

TEST_F(LayoutFittersTest, PropertySetterCopiesScaledAndOffsetMeasures) {
    using P = RectTransformPropertySetter::RectTransformProperties;
    const Ref<RectTransform> source = MakeRect("Source", {}, {300, 200}, {15, -25});
    const Ref<RectTransform> own = MakeRect("Own", {}, {10, 10});
    const Ref<RectTransformPropertySetter> setter =
        own->gameObject()->AddComponent<RectTransformPropertySetter>();
    setter->source = source;
    // The 7 is added only under addOver and the 0.5 applied only under useMultiplier. The
    // multiplier comes before the addition: 200 x 0.5 + 7 = 107, while the other order would give
    // 103.5.
    struct Case {
        P from, to;
        bool addOver, useMultiplier;
        float (*read)(const RectTransform&);
        float expected;
    };
    // Source: 300 x 200 centred at (15, -25): offsets min (-135, -125), max (165, 75).
    const Case cases[] = {
        {P::Width, P::Height, false, false, [](const RectTransform& r) { return r.sizeDelta().y; }, 300},
        {P::Height, P::Width, true, true, [](const RectTransform& r) { return r.sizeDelta().x; },
         7 + 200 * 0.5f},
        {P::Left, P::Left, false, true, [](const RectTransform& r) { return r.offsetMin().x; }, -135 * 0.5f},
        {P::Right, P::Right, true, false, [](const RectTransform& r) { return r.offsetMax().x; }, 7 + 165},
        {P::Top, P::Top, false, false, [](const RectTransform& r) { return r.offsetMax().y; }, 75},
        {P::Bottom, P::Bottom, false, false, [](const RectTransform& r) { return r.offsetMin().y; }, -125},
        {P::AnchoredPositionX, P::AncoredPositionY, false, false,
         [](const RectTransform& r) { return r.anchoredPosition().y; }, 15},
        {P::AncoredPositionY, P::AnchoredPositionX, false, false,
         [](const RectTransform& r) { return r.anchoredPosition().x; }, -25},
    };
    // The own rectangle keeps the results of earlier rows, so a row reads just the measure it has
    // written.
    for (const Case& c : cases) {
        // The extra parentheses keep the macro from splitting its argument at the comma inside the
        // braces.
        SCOPED_TRACE((RectTransformPropertySetter::PropertyCopyData{c.from, c.to}.GetName()));
        setter->propertiesToCopy = {{c.from, c.to, c.addOver, 7, c.useMultiplier, 0.5f}};
        setter->SetProperty();
        EXPECT_FLOAT_EQ(c.read(*own), c.expected);
    }
    EXPECT_EQ((RectTransformPropertySetter::PropertyCopyData{P::Width, P::AncoredPositionY}.GetName()),
              "Width \u2192 AncoredPositionY");

    // A target set elsewhere is written instead of the own rectangle; no source writes nothing.
    const Ref<RectTransform> other = MakeRect("Other", {}, {10, 10});
    setter->target = other;
    // The multiplier of 0 has its flag off, so the width arrives as 300 and not as 0.
    setter->propertiesToCopy = {{P::Width, P::Width, false, 0, false, 0}};
    setter->SetProperty();
    EXPECT_EQ(other->sizeDelta().x, 300);
    setter->source = {};
    other->SetSizeDelta({1, 1});
    setter->SetProperty();
    EXPECT_EQ(other->sizeDelta(), Vector2(1, 1));
}

TEST_F(LayoutFittersTest, PropertyNumbersOutsideTheListAreRefusedOrSkipped) {
    // A number outside the enumeration is caught in two places: the scene loader refuses the file
    // and names the enumeration, and SetProperty checks again because values set from code do not
    // pass through the loader.
    const SceneDataResult refused =
        SceneData::LoadScene(Json::parse(R"({"objects": [{"name": "Own", "components": [
        {"type": "RectTransform"}, {"type": "RectTransformPropertySetter", "fields": {"propertiesToCopy": [
          {"propertyToCopyFromSource": 9, "propertyToSetToThis": "Width"}]}}]}]})"),
                             "bad.json");
    EXPECT_FALSE(refused.Ok());
    EXPECT_NE(
        refused.ErrorText().find("9 is not a value of RectTransformPropertySetter.RectTransformProperties"),
        std::string::npos)
        << refused.ErrorText();

    using P = RectTransformPropertySetter::RectTransformProperties;
    const Ref<RectTransform> source = MakeRect("Source", {}, {300, 200});
    const Ref<RectTransform> own = MakeRect("Own2", {}, {10, 10});
    const Ref<RectTransformPropertySetter> setter =
        own->gameObject()->AddComponent<RectTransformPropertySetter>();
    setter->source = source;
    // A bad source or a bad target costs that entry alone. The first entry would write the width,
    // which stays 10, and the third still sets the height to 200.
    setter->propertiesToCopy = {{static_cast<P>(9), P::Width, false, 0, false, 0},
                                {P::Width, static_cast<P>(-1), false, 0, false, 0},
                                {P::Height, P::Height, false, 0, false, 0}};
    // Emptied so that the count below covers SetProperty alone.
    log.errors.clear();
    setter->SetProperty();
    EXPECT_EQ(own->sizeDelta(), Vector2(10, 200)) << "the good entry still applies";
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("property 9"), std::string::npos) << log.errors[0];
    EXPECT_NE(log.errors[1].find("property -1"), std::string::npos) << log.errors[1];
}

TEST_F(LayoutFittersTest, FixLayoutPlacesTheRowAfterTheNextPhysicsStep) {
    const Ref<RectTransform> row = Row({600, 100}, 3, {100, 100});
    const Ref<HorizontalLayoutGroup> group = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    Frame();
    // Moved out of place so that a new layout can be told from the old one. Back in order, the
    // third child starts at 200 and has its centre at 200 + 50 = 250.
    row->GetChild(2)->GetComponent<RectTransform>()->SetAnchoredPosition({999, 0});

    UIToolsHandler::FixLayout(group);
    const Ref<UIToolsHandler> handler = UIToolsHandler::Handler();
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->name(), "UIToolsHandler");
    EXPECT_FALSE(group->enabled()) << "switched off until the physics step";
    Engine::Tick(0.001f);  // 1/60 + 1/1000 s in all: no 0.02 s physics step yet
    EXPECT_FALSE(group->enabled());
    // This frame brings the time to about 0.034 s, past the 0.02 s step, so the wait ends and the
    // group, enabled again, lays out the row.
    Frame();
    EXPECT_TRUE(group->enabled());
    EXPECT_FLOAT_EQ(row->GetChild(2)->GetComponent<RectTransform>()->anchoredPosition().x, 250.0f);

    UIToolsHandler::FixLayout(group);
    EXPECT_EQ(UIToolsHandler::Handler(), handler) << "one handler per scene";
    // The handler still has a wait pending for this group. Two frames of 1/60 s add 0.033 s,
    // enough for a physics step to end the wait, and the group must then be checked before it is
    // enabled.
    Object::DestroyImmediate(Ref<Object>(row->gameObject()));
    Frame();
    Frame();
    EXPECT_EQ(log.errors, std::vector<std::string>{}) << "a group gone during the wait is skipped";

    // Reset destroys the handler, so FixLayout cannot rely on the one it used before and has to
    // create another.
    Engine::Reset();
    EXPECT_FALSE(handler);
    const Ref<RectTransform> again = Row({600, 100}, 1, {100, 100});
    UIToolsHandler::FixLayout(again->gameObject()->AddComponent<HorizontalLayoutGroup>());
    EXPECT_TRUE(UIToolsHandler::Handler()) << "a new scene gets a new handler";
}
