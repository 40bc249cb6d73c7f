/*
 * Builds small trees of rects under a canvas, lets layout groups arrange them and checks the
 * resulting sizes and positions. ForceRebuildLayoutImmediate arranges a tree at once, while the
 * tests that call Frame() show that changes are picked up without an explicit rebuild. Child()
 * supplies children with known preferred sizes, and TopLeftInParent() turns results into distances
 * from the parent's top-left corner, the terms in which padding and spacing are easy to add up.
 * The last tests change or replace objects repeatedly to show that no earlier result lingers.
 */
#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"

#include <functional>

namespace {

// Left and top of a child inside its parent, measured from the parent's top-left corner.
Vector2 TopLeftInParent(const RectTransform& child) {
    // The child must sit directly under a RectTransform, since the parent's rect is read through
    // this cast.
    const auto* parent = dynamic_cast<const RectTransform*>(child.parent().Get());
    const Rect p = parent->rect();
    const Vector3 local = child.localPosition();
    const Rect r = child.rect();
    // Rects have y pointing up, while the result counts downwards. With a parent top at 250, a
    // child at local y 195 and a child rect top at 25, the distance is 250 - (195 + 25) = 30.
    // Adding the rect's own edges makes the result independent of the child's pivot.
    return {local.x + r.XMin() - p.XMin(), p.YMax() - (local.y + r.YMax())};
}

}  // namespace

class LayoutTest : public UiTest {
protected:
    Ref<RectTransform> Group(Vector2 size) { return MakeRect("Group", canvas->transform(), {0, 0}, size); }
    // The rect starts at 10 by 10, so any other size found later was set by the layout. With the
    // default flexibleWidth of -1 a child claims no spare width, as "Fixed" shows in the row test.
    Ref<RectTransform> Child(Ref<RectTransform> parent, const std::string& name, float preferredWidth,
                             float preferredHeight, float flexibleWidth = -1) {
        const Ref<RectTransform> rect = MakeRect(name, parent, {0, 0}, {10, 10});
        const Ref<LayoutElement> element = rect->gameObject()->AddComponent<LayoutElement>();
        element->SetPreferredWidth(preferredWidth);
        element->SetPreferredHeight(preferredHeight);
        element->SetFlexibleWidth(flexibleWidth);
        return rect;
    }
};

TEST_F(LayoutTest, VerticalGroupStacksWithPaddingSpacingAndAlignment) {
    const Ref<RectTransform> group = Group({300, 500});
    const Ref<VerticalLayoutGroup> layout = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The order is left, right, top, bottom. Four different values make swapped sides visible in
    // the expected positions.
    layout->padding = {10, 20, 30, 40};
    layout->spacing = 5;
    // With force expand off in both directions, the children keep their preferred sizes instead of
    // sharing the group's free space.
    layout->childForceExpandHeight = false;
    layout->childForceExpandWidth = false;
    layout->childAlignment = TextAnchor::UpperCenter;
    const Ref<RectTransform> a = Child(group, "A", 100, 50);
    const Ref<RectTransform> b = Child(group, "B", 200, 80);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);

    EXPECT_EQ(a->rect().Size(), Vector2(100, 50));
    // The inner width is 300 - 10 - 20 = 270, so A starts at 10 + 85 = 95 and B, being wider, at
    // 10 + 35 = 45.
    EXPECT_EQ(TopLeftInParent(*a), Vector2(10 + (270 - 100) * 0.5f, 30));
    EXPECT_EQ(TopLeftInParent(*b), Vector2(10 + (270 - 200) * 0.5f, 30 + 50 + 5));
    // Heights add up along the column to 205. Across it only the widest child counts, which gives
    // 230 rather than a sum of both widths.
    EXPECT_FLOAT_EQ(layout->preferredHeight(), 30 + 50 + 5 + 80 + 40);
    EXPECT_FLOAT_EQ(layout->preferredWidth(), 200 + 30);
}

TEST_F(LayoutTest, HorizontalGroupExpandsFlexibleChildrenAndSkipsIgnoredAndInactive) {
    const Ref<RectTransform> group = Group({600, 100});
    const Ref<HorizontalLayoutGroup> layout = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childForceExpandWidth = false;
    const Ref<RectTransform> fixed = Child(group, "Fixed", 100, 20);
    const Ref<RectTransform> ignored = Child(group, "Ignored", 100, 20);
    ignored->GetComponent<LayoutElement>()->SetIgnoreLayout(true);
    // No layout of this row would yield -999, so finding it afterwards proves the position was not
    // touched.
    ignored->SetAnchoredPosition({-999, 0});
    const Ref<RectTransform> hidden = Child(group, "Hidden", 100, 20);
    hidden->gameObject()->SetActive(false);
    // Only this child has a flexible width. It gets 600 - 100 = 500; had the ignored or the hidden
    // child been counted, less would be left.
    const Ref<RectTransform> grow = Child(group, "Grow", 100, 20, 1);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);

    EXPECT_EQ(fixed->rect().Size(), Vector2(100, 100))
        << "across the row the child fills the height (force expand)";
    EXPECT_FLOAT_EQ(grow->rect().width, 500) << "the flexible child takes the spare width";
    EXPECT_FLOAT_EQ(TopLeftInParent(*grow).x, 100)
        << "right after the fixed one: ignored and inactive skipped";
    EXPECT_FLOAT_EQ(ignored->anchoredPosition().x, -999) << "an ignored child is left where it was";
}

TEST_F(LayoutTest, ChildActivationAndContentChangesRebuildInTheNextFrame) {
    const Ref<RectTransform> group = Group({300, 600});
    const Ref<VerticalLayoutGroup> layout = group->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Otherwise the rows would share the 600 of height and the offsets below would not be plain
    // sums of 50.
    layout->childForceExpandHeight = false;
    const Ref<RectTransform> a = Child(group, "A", 100, 50);
    const Ref<RectTransform> b = Child(group, "B", 100, 50);
    Frame();
    EXPECT_FLOAT_EQ(TopLeftInParent(*b).y, 50);

    a->gameObject()->SetActive(false);
    Frame();
    EXPECT_FLOAT_EQ(TopLeftInParent(*b).y, 0) << "deactivating a child closes the gap";
    a->gameObject()->SetActive(true);
    // Two changes fall into the same frame: A comes back and B moves in front of it. A must then
    // lie below B's 50 of height.
    b->SetAsFirstSibling();
    Frame();
    EXPECT_FLOAT_EQ(TopLeftInParent(*a).y, 50) << "reordering is followed";
    // The spacing is assigned directly, with no setter call and no rebuild request, and the next
    // frame still has to notice it.
    layout->spacing = 10;
    Frame();
    EXPECT_FLOAT_EQ(TopLeftInParent(*a).y, 60) << "a setting changed from code is followed";
}

TEST_F(LayoutTest, NestedGroupsAndContentSizeFitterSizeToText) {
    // A column that fits its content, holding a row of two texts: the snackbar-like box around
    // a money label.
    const Ref<RectTransform> column = Group({0, 0});
    const Ref<VerticalLayoutGroup> vertical = column->gameObject()->AddComponent<VerticalLayoutGroup>();
    vertical->padding = {5, 5, 5, 5};
    const Ref<ContentSizeFitter> fitter = column->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Column, row and label start at zero size, so the final box can only come from the content:
    // the text and icon size the row, the row sizes the column, and the fitter applies that to the
    // column's own rect.
    const Ref<RectTransform> row = MakeRect("Row", column, {0, 0}, {0, 0});
    const Ref<HorizontalLayoutGroup> horizontal = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    horizontal->spacing = 4;
    const Ref<RectTransform> label = MakeRect("Label", row, {0, 0}, {0, 0});
    const Ref<Text> text = label->gameObject()->AddComponent<Text>();
    text->fontSize = 20;
    text->SetText("12500 $");
    Child(row, "Icon", 30, 30);
    Frame();
    // 7 characters at 10 each, plus the icon and the spacing; 24-high text line vs 30 icon.
    EXPECT_FLOAT_EQ(column->rect().width, 70 + 4 + 30 + 10);
    EXPECT_FLOAT_EQ(column->rect().height, 30 + 10);

    // One more character adds 10, so the width goes from 114 to 124.
    text->SetText("125000 $");
    Frame();
    EXPECT_FLOAT_EQ(column->rect().width, 80 + 4 + 30 + 10) << "a longer text widens the box next frame";
}

TEST_F(LayoutTest, GridPlacesCellsAndSkipsInactiveChildren) {
    const Ref<RectTransform> group = Group({300, 400});
    const Ref<GridLayoutGroup> grid = group->gameObject()->AddComponent<GridLayoutGroup>();
    grid->padding = {10, 10, 0, 0};
    grid->spacing = {20, 10};
    grid->cellSize = {80, 80};
    std::vector<Ref<RectTransform>> cells;
    // The cells start at 1 by 1, so the 80 by 80 checked below must come from cellSize.
    for (int i = 0; i < 5; ++i) cells.push_back(MakeRect("C" + std::to_string(i), group, {0, 0}, {1, 1}));
    cells[1]->gameObject()->SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    EXPECT_EQ(cells[0]->rect().Size(), Vector2(80, 80));
    EXPECT_EQ(TopLeftInParent(*cells[0]), Vector2(10, 0));
    // Each column advances by 80 + 20 = 100, so C2 takes the second place at 10 + 100. C0, C2 and
    // C3 fill the first row, and C4 opens the second at 80 + 10 = 90.
    EXPECT_EQ(TopLeftInParent(*cells[2]), Vector2(110, 0)) << "the inactive cell takes no place";
    EXPECT_EQ(TopLeftInParent(*cells[4]), Vector2(10, 90)) << "three columns fit 300 wide";
}

TEST_F(LayoutTest, SettingChangesInsideSeveralNestedLayoutsOfOneFrameAreAllFollowed) {
    // Two columns, each a chain of three groups padded by 1 around a leaf they stretch to fill.
    struct Chain {
        std::vector<Ref<VerticalLayoutGroup>> groups;
        Ref<RectTransform> leaf;
    };
    auto makeChain = [&] {
        Chain chain;
        Ref<RectTransform> level = Group({300, 600});
        for (int i = 0; i < 3; ++i) {
            // Each further group becomes the child of the one before it, so groups[0] is the
            // outermost and groups[2] holds the leaf.
            if (i > 0) level = MakeRect("Level", level, {0, 0}, {10, 10});
            chain.groups.push_back(level->gameObject()->AddComponent<VerticalLayoutGroup>());
            chain.groups.back()->padding = {1, 1, 1, 1};
        }
        chain.leaf = Child(level, "Leaf", 50, 20);
        return chain;
    };
    const Chain first = makeChain();
    const Chain second = makeChain();
    Frame();
    // Three paddings of 1 on both sides take 6 from each direction: 300 - 6 = 294 and 600 - 6 =
    // 594.
    EXPECT_EQ(first.leaf->rect().Size(), Vector2(294, 594));
    EXPECT_EQ(second.leaf->rect().Size(), Vector2(294, 594));

    // The two changes sit at different depths of separate trees, so following one must not hide
    // the other. Going from 1 to 5 takes another 8 off the first leaf, and going from 1 to 3
    // another 4 off the second.
    first.groups[2]->padding = {5, 5, 5, 5};
    second.groups[1]->padding = {3, 3, 3, 3};
    Frame();
    EXPECT_EQ(first.leaf->rect().Size(), Vector2(286, 586)) << "the innermost group of the first chain";
    EXPECT_EQ(second.leaf->rect().Size(), Vector2(290, 590)) << "the middle group of the second chain";
}

// The scans of the objects' layout components outlive a rebuild; each later change of the
// components must still reach the next one.
TEST_F(LayoutTest, KeptScansFollowEveryChangeOfTheComponents) {
    const Ref<RectTransform> group = Group({600, 100});
    const Ref<HorizontalLayoutGroup> layout = group->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->childForceExpandWidth = false;
    const Ref<RectTransform> a = Child(group, "A", 100, 20);
    // B has no LayoutElement yet and adds nothing, so the row starts with A's 100 alone.
    const Ref<RectTransform> b = MakeRect("B", group, {0, 0}, {10, 10});
    struct Case {
        const char* why;
        std::function<void()> change;
        float preferredWidth;
    };
    // The cases share one tree and build on each other, so their order matters: each expects the
    // state the previous one left. A counts for 100 and B for 50 while its element exists and is
    // active. The changes capture local variables, hence std::function rather than plain function
    // pointers.
    const Case cases[] = {
        {"an element added", [&] { b->gameObject()->AddComponent<LayoutElement>()->SetPreferredWidth(50); },
         150},
        {"an element disabled", [&] { b->GetComponent<LayoutElement>()->SetEnabled(false); }, 100},
        {"an element enabled again", [&] { b->GetComponent<LayoutElement>()->SetEnabled(true); }, 150},
        {"an object deactivated", [&] { a->gameObject()->SetActive(false); }, 50},
        {"an object activated again", [&] { a->gameObject()->SetActive(true); }, 150},
        {"an element told to ignore layout", [&] { a->GetComponent<LayoutElement>()->SetIgnoreLayout(true); },
         50},
        {"an element counted again", [&] { a->GetComponent<LayoutElement>()->SetIgnoreLayout(false); }, 150},
        {"an element destroyed", [&] { Object::DestroyImmediate(b->GetComponent<LayoutElement>()); }, 100},
        {"the group disabled", [&] { layout->SetEnabled(false); }, -1},
    };
    // A first rebuild before any change, so that there are already scans to go stale.
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.change();
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        // The negative width marks the disabled group, which is asked through LayoutUtility only.
        if (c.preferredWidth < 0) {
            EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*group, 0), 0.0f)
                << "a disabled group asks for nothing";
        } else {
            EXPECT_FLOAT_EQ(layout->preferredWidth(), c.preferredWidth);
            EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*group, 0), c.preferredWidth);
        }
    }
}

TEST_F(LayoutTest, AnObjectMadeWhereADestroyedOneWasIsScannedAfresh) {
    const Ref<RectTransform> group = Group({600, 100});
    group->gameObject()->AddComponent<HorizontalLayoutGroup>()->childForceExpandWidth = false;
    // Many rounds give the allocator many chances to place a new object at the address of a
    // destroyed one. The width differs in each round (40 to 89), so an answer left from an earlier
    // round would not match.
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        const Ref<RectTransform> child = Child(group, "Child", 40.0f + float(round), 20);
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*child, 0), 40.0f + float(round));
        GameObject::DestroyImmediate(child->gameObject());
        // Made right after the destruction and without a LayoutElement: a scan kept for the old
        // object would report its width here instead of 0.
        const Ref<RectTransform> plain = MakeRect("Plain", group, {0, 0}, {10, 10});
        EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredSize(*plain, 0), 0.0f) << "no element on the new object";
        GameObject::DestroyImmediate(plain->gameObject());
    }
}
