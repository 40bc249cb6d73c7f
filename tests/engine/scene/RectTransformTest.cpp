/*
 * Checks the sizes, offsets, corners and anchored positions that RectTransform computes, and that
 * cached rects are refreshed when something above them changes. The first tests compare with
 * numbers worked out by hand; two later ones compare with helper functions that walk the parent
 * chain afresh on each call, so a stale cache shows up as a difference. Those tests read, change
 * and read again, because the first read fills the cache. The last one makes seeded random edits
 * and stops at the first failing step.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/scene/RectTransform.h"
#include "tests/support/EngineTestSupport.h"

namespace {
class Rects : public EngineTest {
protected:
    Ref<RectTransform> MakeRect(const char* name, Ref<Transform> parent = {}) {
        return GameObject::Create(name, parent)->AddComponent<RectTransform>();
    }
};

// The rect's size and anchored position worked out from scratch, without the rect cache.
Vector2 ReferenceSize(const RectTransform& r) {
    // Recurses up the parents: a parent that is no RectTransform, or none at all, ends the walk
    // and leaves the size delta alone. With an 800x600 parent, anchors (0,0) to (1,1) and a delta
    // of -10 each way, the result is 790x590.
    Vector2 size = r.sizeDelta();
    if (const auto* p = dynamic_cast<const RectTransform*>(r.parent().Get()))
        size = size + Vector2::Scale(ReferenceSize(*p), r.anchorMax() - r.anchorMin());
    return size;
}

Vector2 ReferenceAnchored(const RectTransform& r) {
    const Vector2 local(r.localPosition().x, r.localPosition().y);
    const auto* p = dynamic_cast<const RectTransform*>(r.parent().Get());
    if (p == nullptr) return local;
    const Vector2 parentSize = ReferenceSize(*p);
    // With stretched anchors the reference point lies between them at the rect's own pivot:
    // anchors 0 and 1 with pivot 0.25 give 0.25 of the parent.
    const Vector2 fraction = r.anchorMin() + Vector2::Scale(r.anchorMax() - r.anchorMin(), r.pivot());
    // The local position is measured from the parent's pivot. Adding pivot * size measures it from
    // the lower-left corner instead, and taking off the anchor point leaves the anchored position.
    // For an 800x600 parent with a centre pivot, both anchors at (0,0) and a local x of -350, that
    // is -350 + 400 - 0 = 50.
    return local + Vector2::Scale(p->pivot(), parentSize) - Vector2::Scale(parentSize, fraction);
}

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
}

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
    // The rect is relative to the pivot, so its lower corner is -pivot * size: -0.5 * 800 = -400
    // and -0.5 * 600 = -300.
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
    // Nothing is set on the panel between the two reads, so only the parent's change can refresh
    // it: 400 - 20 = 380 and 300 - 40 = 260.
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
    // The parent's lower-left corner goes from (-400,-300) to (-200,-150). The anchored position
    // is what is kept, so the local one has to move: -200 + 50 = -150 and -150 + 30 = -120.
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
    // offsetMin was set first, so reading 10 here shows that SetOffsetMax left the opposite edge
    // alone.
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
    // The anchors span half of the parent's 200, which is 100, so a width of 150 needs a delta of
    // 50.
    EXPECT_FLOAT_EQ(r->rect().width, 150);
    EXPECT_FLOAT_EQ(r->sizeDelta().x, 50);

    r->SetPivot({0.5f, 0.5f});
    r->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 30);
    // Insetting from the top pulls both vertical anchors to the parent's top edge, so the height
    // no longer stretches and comes from the delta alone.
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

TEST_F(Rects, CachedRectsFollowEveryChangeAboveThem) {
    // Each row reads the rects (filling the cache), makes one change above them, and checks that
    // the leaf's rect is the one worked out from scratch.
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must stay without captures to
        // convert to it.
        void (*change)(Ref<RectTransform> top, Ref<RectTransform> middle, Ref<RectTransform> other);
    };
    const Case cases[] = {
        {"the top resizes",
         [](auto top, auto, auto) {
             top->SetSizeDelta({300, 50});
         }},
        {"the middle's anchors change",
         [](auto, auto middle, auto) {
             middle->SetAnchorMax({0.5f, 0.5f});
         }},
        {"the middle moves to another parent",
         [](auto, auto middle, auto other) { middle->SetParent(other); }},
        {"the middle becomes a root", [](auto, auto middle, auto) { middle->SetParent({}); }},
        {"the middle moves back under the top",
         [](auto top, auto middle, auto other) {
             // Reading the rect under the other parent caches a size based on 40x20, which must
             // not survive the move back.
             middle->SetParent(other);
             (void)middle->rect();
             middle->SetParent(top);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        auto top = MakeRect("Top");
        top->SetSizeDelta({800, 600});
        auto other = MakeRect("Other");
        other->SetSizeDelta({40, 20});
        auto middle = MakeRect("Middle", top);
        auto leaf = MakeRect("Leaf", middle);
        for (auto r : {middle, leaf}) {
            r->SetAnchorMin({0, 0});
            r->SetAnchorMax({1, 1});
            r->SetSizeDelta({-10, -10});
        }
        ExpectNear(leaf->rect().Size(), {780, 580}, "before");
        c.change(top, middle, other);
        ExpectNear(leaf->rect().Size(), ReferenceSize(*leaf), "after");
    }
}

TEST_F(Rects, BecomingARectTransformMakesTheChildrenFollowTheParentRect) {
    const Ref<GameObject> panel = GameObject::Create("Panel");
    auto child = MakeRect("Child", panel->transform());
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({1, 1});
    child->SetSizeDelta({-10, -10});
    ExpectNear(child->rect().Size(), {-10, -10}, "under a plain Transform the rect is the size delta");
    // The child was read just above, so its cached size has to be dropped when the parent's plain
    // Transform gives way to a rect: 200 - 10 = 190 and 100 - 10 = 90.
    auto rect = panel->AddComponent<RectTransform>();
    rect->SetSizeDelta({200, 100});
    ExpectNear(child->rect().Size(), {190, 90}, "under the new RectTransform");
}

TEST_F(Rects, RandomEditsKeepRectsAndAnchoredPositionsExact) {
    // A seeded walk of edits over a small tree; after each one every rect matches the reference,
    // and the edits that promise to keep anchored positions keep those of every rect.
    std::mt19937 random(12);
    // The upper bound is inclusive, hence n - 1, and n must be at least 1. The mapping is up to
    // the standard library, so another library may give another walk.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    auto anchor = [&] {
        constexpr float values[] = {0.0f, 0.25f, 0.5f, 1.0f};
        // Minimum and maximum anchors are drawn independently, so the minimum can lie past the
        // maximum and the span, and with it the size, can be negative.
        return Vector2(values[pick(4)], values[pick(4)]);
    };
    // Multiples of 10 from 0 * 10 - 100 = -100 to 40 * 10 - 100 = 300. The edits that set an
    // absolute size add 200, giving 100 to 500.
    auto length = [&] { return float(pick(41) * 10 - 100); };
    std::vector<Ref<RectTransform>> rects;
    for (int i = 0; i < 10; ++i) {
        // Drawing the parent from the rects made so far keeps the tree free of loops; pick(i) is
        // reached only for i >= 1.
        const Ref<Transform> parent = i == 0 ? Ref<Transform>() : Ref<Transform>(rects[std::size_t(pick(i))]);
        rects.push_back(MakeRect("R", parent));
        rects.back()->SetSizeDelta({400, 300});
    }
    enum Edit { Size, AnchorMin, AnchorMax, Pivot, Anchored, Parent, SizeAlongAxis, Inset, EditCount };
    for (int step = 0; step < 400; ++step) {
        std::vector<Vector2> before;
        for (const auto& r : rects) before.push_back(ReferenceAnchored(*r));
        const std::size_t target = std::size_t(pick(int(rects.size())));
        RectTransform& r = *rects[target];
        const int edit = pick(EditCount);
        switch (edit) {
            case Size:
                r.SetSizeDelta({length(), length()});
                break;
            case AnchorMin:
                r.SetAnchorMin(anchor());
                break;
            case AnchorMax:
                r.SetAnchorMax(anchor());
                break;
            case Pivot:
                r.SetPivot(anchor());
                break;
            case Anchored:
                r.SetAnchoredPosition({length(), length()});
                break;
            case Parent: {
                const auto& to = rects[std::size_t(pick(int(rects.size())))];
                // A new parent inside the moved rect's own subtree would close a loop, so the rect
                // becomes a root instead.
                r.SetParent(to->IsChildOf(rects[target]) ? Ref<Transform>() : Ref<Transform>(to),
                            pick(2) == 0);
                break;
            }
            case SizeAlongAxis:
                r.SetSizeWithCurrentAnchors(RectTransform::Axis(pick(2)), length() + 200);
                break;
            case Inset:
                r.SetInsetAndSizeFromParentEdge(RectTransform::Edge(pick(4)), length(), length() + 200);
                break;
        }
        const std::string where = "step " + std::to_string(step) + ", edit " + std::to_string(edit);
        for (std::size_t i = 0; i < rects.size(); ++i) {
            ExpectNear(rects[i]->rect().Size(), ReferenceSize(*rects[i]),
                       where + ": size of rect " + std::to_string(i));
            // Reparenting and insetting may change anchored positions, and setting one changes the
            // target's own. After the other edits, and for the rects that are not the target, the
            // value from before the step must still hold.
            const bool keeps = edit != Parent && edit != Inset && !(edit == Anchored && i == target);
            if (keeps)
                ExpectNear(ReferenceAnchored(*rects[i]), before[i],
                           where + ": anchored of rect " + std::to_string(i));
        }
        if (edit == Anchored) ExpectNear(r.anchoredPosition(), ReferenceAnchored(r), where);
        // Later steps would build on the wrong state and bury the first failure.
        if (HasFailure()) return;
    }
}
