#include <gtest/gtest.h>

#include "engine/scene/RectTransform.h"
#include "tests/support/EngineTestSupport.h"

namespace {
class Rects : public EngineTest {
protected:
    Ref<RectTransform> MakeRect(const char* name, Ref<Transform> parent = {}) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
};

void ExpectRect(const Rect& r, float x, float y, float w, float h, const char* what) {
    EXPECT_FLOAT_EQ(r.x, x) << what;
    EXPECT_FLOAT_EQ(r.y, y) << what;
    EXPECT_FLOAT_EQ(r.width, w) << what;
    EXPECT_FLOAT_EQ(r.height, h) << what;
}
}  // namespace

TEST_F(Rects, RootRectIsItsSizeDeltaAroundThePivot) {
    auto root = MakeRect("Canvas");
    root->SetSizeDelta({800, 600});
    ExpectRect(root->rect(), -400, -300, 800, 600, "centre pivot");
    root->SetPivot({0, 0});
    ExpectRect(root->rect(), 0, 0, 800, 600, "lower-left pivot");
}

TEST_F(Rects, ChildRectFollowsTheAnchorSpanOfTheParentRect) {
    auto root = MakeRect("Canvas");
    root->SetSizeDelta({800, 600});
    auto panel = MakeRect("Panel", root);
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({1, 1});
    panel->SetSizeDelta({-20, -40});  // 10 and 20 inset on each side
    ExpectRect(panel->rect(), -390, -280, 780, 560, "stretched with insets");
    EXPECT_FLOAT_EQ(panel->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(panel->offsetMin().y, 20);
    EXPECT_FLOAT_EQ(panel->offsetMax().x, -10);
    EXPECT_FLOAT_EQ(panel->offsetMax().y, -20);

    root->SetSizeDelta({400, 300});
    ExpectRect(panel->rect(), -190, -130, 380, 260, "the child follows a parent resize");
}

TEST_F(Rects, AnchoredPositionStaysWhenTheParentResizes) {
    auto root = MakeRect("Canvas");
    root->SetSizeDelta({800, 600});
    auto corner = MakeRect("Corner", root);
    corner->SetAnchorMin({0, 0});
    corner->SetAnchorMax({0, 0});
    corner->SetAnchoredPosition({50, 30});
    EXPECT_FLOAT_EQ(corner->localPosition().x, -350);
    EXPECT_FLOAT_EQ(corner->localPosition().y, -270);
    root->SetSizeDelta({400, 300});
    EXPECT_FLOAT_EQ(corner->anchoredPosition().x, 50);
    EXPECT_FLOAT_EQ(corner->anchoredPosition().y, 30);
    EXPECT_FLOAT_EQ(corner->localPosition().x, -150) << "still 50 right of the lower-left corner";
    EXPECT_FLOAT_EQ(corner->localPosition().y, -120);
}

TEST_F(Rects, OffsetsSetTheEdgesAndKeepTheOtherSide) {
    auto root = MakeRect("Canvas");
    root->SetSizeDelta({200, 100});
    auto r = MakeRect("R", root);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({1, 1});
    r->SetSizeDelta({0, 0});
    r->SetOffsetMin({10, 5});
    r->SetOffsetMax({-30, -15});
    ExpectRect(r->rect(), -80, -40, 160, 80, "inset rect");
    EXPECT_FLOAT_EQ(r->offsetMin().x, 10);
    EXPECT_FLOAT_EQ(r->offsetMax().y, -15);
    const auto corners = r->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[0].x, -90);  // parent rect starts at -100, plus the 10 inset
    EXPECT_FLOAT_EQ(corners[0].y, -45);
    EXPECT_FLOAT_EQ(corners[2].x, 70);
    EXPECT_FLOAT_EQ(corners[2].y, 35);
}

TEST_F(Rects, SizeHelpersWorkAgainstTheCurrentAnchors) {
    auto root = MakeRect("Canvas");
    root->SetSizeDelta({200, 100});
    auto r = MakeRect("R", root);
    r->SetAnchorMin({0, 0});
    r->SetAnchorMax({0.5f, 1});
    r->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    EXPECT_FLOAT_EQ(r->rect().width, 150);
    EXPECT_FLOAT_EQ(r->sizeDelta().x, 50);

    r->SetPivot({0.5f, 0.5f});
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    EXPECT_FLOAT_EQ(r->anchorMin().y, 1);
    EXPECT_FLOAT_EQ(r->anchorMax().y, 1);
    EXPECT_FLOAT_EQ(r->rect().height, 30);
    const auto corners = r->GetWorldCorners();
    EXPECT_FLOAT_EQ(corners[1].y, 40) << "top edge 10 below the parent's top (50)";
    EXPECT_FLOAT_EQ(corners[0].y, 10);

    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 20);
    const auto left = r->GetWorldCorners();
    EXPECT_FLOAT_EQ(left[0].x, -95);
    EXPECT_FLOAT_EQ(left[3].x, -75);
}

TEST_F(Rects, LocalCornersAreInBottomLeftTopLeftTopRightBottomRightOrder) {
    auto r = MakeRect("R");
    r->SetSizeDelta({4, 2});
    const auto c = r->GetLocalCorners();
    EXPECT_EQ(c[0], Vector3(-2, -1, 0));
    EXPECT_EQ(c[1], Vector3(-2, 1, 0));
    EXPECT_EQ(c[2], Vector3(2, 1, 0));
    EXPECT_EQ(c[3], Vector3(2, -1, 0));
}
