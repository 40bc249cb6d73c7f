/*
 * Exercises transforms in a scene tree: composing and caching world poses, reparenting, sibling
 * order, path lookup, rotation helpers, change flags and change stamps. Each test builds a small
 * tree with GameObject::Create, alters it through one transform, and reads the result back through
 * that one or a relative. Refused calls are counted through the errors list and lifecycle
 * callbacks through Trace(), so tests that need a clean count clear these first. In the stamp test
 * the table rows share one tree and build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

#include "tests/support/EngineTestSupport.h"

namespace {
class Transforms : public EngineTest {};

// Compares each component with an absolute tolerance of 1e-4 and lets the test go on after a
// mismatch. Angles get no wrap-around: 359.9999 against 0 would fail, so expected Euler values
// must be written in the form the getter returns.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Walks the children by index, so the result shows sibling order as well as membership.
std::vector<std::string> ChildNames(const Ref<Transform>& t) {
    std::vector<std::string> names;
    for (int i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->name());
    return names;
}
}  // namespace

TEST_F(Transforms, WorldPoseComposesParentPositionRotationAndScale) {
    auto parent = GameObject::Create("P")->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetRotation(Quaternion::Euler(0, 90, 0));  // local +Z points to world +X
    parent->SetLocalScale({2, 2, 2});
    // The child's local (0, 0, 1) is scaled by 2 to (0, 0, 2), turned onto X as (2, 0, 0), then
    // offset by (10, 0, 0), which gives (12, 0, 0). Any other order of these steps gives a
    // different point.
    auto child = GameObject::Create("C", parent)->transform();
    child->SetLocalPosition({0, 0, 1});

    ExpectNear(child->position(), {12, 0, 0}, "position");
    ExpectNear(child->forward(), {1, 0, 0}, "forward follows the parent's rotation");
    ExpectNear(child->lossyScale(), {2, 2, 2}, "scale");
    ExpectNear(child->InverseTransformPoint(child->TransformPoint({1, 2, 3})), {1, 2, 3}, "point round trip");
    ExpectNear(parent->TransformDirection({0, 0, 1}), {1, 0, 0}, "direction ignores scale");
    ExpectNear(parent->TransformVector({0, 0, 1}), {2, 0, 0}, "vector is scaled");
    // Undoes the rotation before the scale: (2, 0, 0) turns back to (0, 0, 2), and dividing by 2
    // gives (0, 0, 1).
    ExpectNear(parent->InverseTransformVector({2, 0, 0}), {0, 0, 1}, "inverse vector");
    ExpectNear(parent->InverseTransformDirection({1, 0, 0}), {0, 0, 1}, "inverse direction");
    ExpectNear(child->worldToLocalMatrix().MultiplyPoint(child->position()), {0, 0, 0}, "matrix inverse");
}

TEST_F(Transforms, CachedWorldPoseFollowsAnAncestorMove) {
    auto root = GameObject::Create("R")->transform();
    auto mid = GameObject::Create("M", root)->transform();
    auto leaf = GameObject::Create("L", mid)->transform();
    leaf->SetLocalPosition({1, 0, 0});
    // This read builds the leaf's world pose before the root moves, so a cached value that was not
    // invalidated two levels down would show up in the next position check.
    ExpectNear(leaf->position(), {1, 0, 0}, "before");
    // Clears the mark left by the leaf's own SetLocalPosition, so the flag checked below can come
    // from the root's move alone.
    leaf->SetHasChanged(false);
    root->SetPosition({0, 5, 0});
    ExpectNear(leaf->position(), {1, 5, 0}, "after moving the root");
    EXPECT_TRUE(leaf->hasChanged());
    // The middle sits at (0, 5, 0). A quarter turn about Z carries the leaf's local (1, 0, 0) to
    // (0, 1, 0), which puts it at (0, 6, 0).
    mid->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    ExpectNear(leaf->position(), {0, 6, 0}, "after turning the middle");
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValues) {
    auto a = GameObject::Create("A")->transform();
    a->SetPosition({5, 0, 0});
    a->SetRotation(Quaternion::Euler(0, 90, 0));
    // An uneven scale together with the rotation makes the conversion to local space depend on the
    // order of its steps, which a uniform scale would hide.
    a->SetLocalScale({2, 1, 1});
    auto b = GameObject::Create("B")->transform();
    b->SetPosition({1, 2, 3});

    // With true, the local values are recomputed. The offset from the parent is (-4, 2, 3); turned
    // back it is (-3, 2, -4), and dividing X by 2 gives a local position of (-1.5, 2, -4).
    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3}, "world position stays");
    ExpectNear(b->eulerAngles(), {0, 0, 0}, "world rotation stays");
    // An empty Ref as parent means the scene root, where local and world position are the same.
    b->SetParent(Ref<Transform>(), true);
    ExpectNear(b->localPosition(), {1, 2, 3}, "back at the root");

    // With false, the local (1, 2, 3) is kept and read in the parent's space: scaled to (2, 2, 3),
    // turned to (3, 2, -2) and offset to (8, 2, -2).
    b->SetParent(a, false);
    ExpectNear(b->localPosition(), {1, 2, 3}, "local values stay");
    ExpectNear(b->position(), a->TransformPoint({1, 2, 3}), "so the world pose moves");
}

TEST_F(Transforms, ParentingToItselfOrADescendantIsRefused) {
    auto a = GameObject::Create("A")->transform();
    auto b = GameObject::Create("B", a)->transform();
    // Either call would close a loop in the tree, and walks up to the root would not end. Each is
    // refused with one logged error and leaves the existing links as they were.
    a->SetParent(b);
    a->SetParent(a);
    EXPECT_FALSE(a->parent());
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(Transforms, SiblingIndexOperationsReorderChildrenAndRoots) {
    auto p = GameObject::Create("P")->transform();
    for (const char* n : {"A", "B", "C"}) GameObject::Create(n, p);
    auto c = p->Find("C");
    c->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"C", "A", "B"}));
    // The index is the child's final place: C leaves the front, A slides to 0, and C lands at 1
    // between A and B.
    c->SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"A", "C", "B"}));
    c->SetAsLastSibling();
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(c->GetSiblingIndex(), 2);
    // Child 0 is A at this point. The index 99 is clamped to 2, the last place, instead of being
    // refused.
    p->GetChild(0)->SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(p), (std::vector<std::string>{"B", "C", "A"}))
        << "an index past the end is the last";
    // Three children take indices 0 to 2, so 3 is the first one out of range and yields an empty
    // Ref.
    EXPECT_FALSE(p->GetChild(3));

    auto second = GameObject::Create("Q")->transform();
    EXPECT_EQ(second->GetSiblingIndex(), 1) << "roots are ordered in their scene";
    // Moving Q to the front pushes P from index 0 to 1, since the roots of a scene share one
    // ordering.
    second->SetAsFirstSibling();
    EXPECT_EQ(p->GetSiblingIndex(), 1);
}

TEST_F(Transforms, FindFollowsARelativePathOfDirectChildrenIncludingInactiveOnes) {
    auto root = GameObject::Create("Root")->transform();
    auto cabin = GameObject::Create("Cabin", root);
    auto lod = GameObject::Create("Lod", cabin->transform());
    GameObject::Create("Deep", lod->transform());
    // Switched off after the tree is built, so the matching paths must pass through an inactive
    // object and reach objects below it.
    cabin->SetActive(false);
    struct Case {
        const char* path;
        const char* found;  // null: nothing
    };
    // Each path segment must name a direct child of the one before it, so "Deep" alone is not
    // searched for further down. Empty segments, from a doubled or trailing slash, match nothing
    // rather than being skipped.
    const Case cases[] = {
        {"Cabin", "Cabin"},      {"Cabin/Lod", "Lod"}, {"Cabin/Lod/Deep", "Deep"},
        {"Lod", nullptr},        {"Deep", nullptr},    {"Cabin/Deep", nullptr},
        {"Cabin//Lod", nullptr}, {"Cabin/", nullptr},  {"Missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Ref<Transform> found = root->Find(c.path);
        if (c.found == nullptr) {
            EXPECT_FALSE(found);
        } else {
            // A fatal check, because the next line reads the name through this Ref.
            ASSERT_TRUE(found);
            EXPECT_EQ(found->name(), c.found);
        }
    }
}

TEST_F(Transforms, RotateTranslateAndLookAtUseLocalOrWorldAxes) {
    auto t = GameObject::Create("T")->transform();
    // After this quarter turn the object's own +Z is world +X, so the same (0, 0, 1) step moves it
    // along X in its own axes and along Z in world axes.
    t->Rotate(0, 90, 0);
    t->Translate({0, 0, 1});
    ExpectNear(t->position(), {1, 0, 0}, "Translate in own axes");
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {1, 0, 1}, "Translate in world axes");
    t->Rotate({1, 0, 0}, 90, Space::World);
    ExpectNear(t->forward(), {1, 0, 0}, "world X turn leaves a forward along X");
    // Resetting the rotation gives the local pitch a known start: forward at +Z turns to -Y, so a
    // positive turn about X points the nose down.
    t->SetRotation(Quaternion::identity);
    t->Rotate({1, 0, 0}, 90, Space::Self);
    ExpectNear(t->forward(), {0, -1, 0}, "pitch about local X");

    // Moved back to the origin so that the direction to (0, 0, -5) is exactly -Z.
    t->SetPosition({0, 0, 0});
    t->LookAt(Vector3(0, 0, -5));
    ExpectNear(t->forward(), {0, 0, -1}, "LookAt");
    ExpectNear(t->up(), {0, 1, 0}, "LookAt keeps world up");
    // The object is at offset (-1, 0, 0) from the pivot. Half a turn about up makes that (1, 0,
    // 0), so it ends at (2, 0, 0) with its forward reversed as well.
    t->RotateAround({1, 0, 0}, Vector3::up, 180);
    ExpectNear(t->position(), {2, 0, 0}, "RotateAround moves about the point");
    ExpectNear(t->forward(), {0, 0, 1}, "and turns");
}

TEST_F(Transforms, EulerAnglesReadBackInZeroTo360) {
    auto t = GameObject::Create("T")->transform();
    // A pitch of -90 is also the pole where yaw and roll cannot be told apart, so the read-back
    // must settle on 0 for both.
    t->SetLocalEulerAngles({-90, 0, 0});
    ExpectNear(t->localEulerAngles(), {270, 0, 0}, "negative angles wrap");
    EXPECT_EQ(t->localToWorldMatrix(), Matrix4x4::TRS({}, Quaternion::Euler(-90, 0, 0), Vector3::one));
}

TEST_F(Transforms, ReparentingIntoAnInactiveParentDisablesAndBackEnables) {
    auto off = GameObject::Create("Off");
    off->SetActive(false);
    auto go = GameObject::Create("G");
    go->AddComponent<QuietProbe>();
    // Drops whatever creating the object and adding the probe logged, so the trace starts at the
    // reparenting.
    Trace().clear();
    // G itself is not deactivated; sitting under an inactive parent is enough to disable its
    // components, and leaving that parent enables them again.
    go->transform()->SetParent(off->transform());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"G.OnDisable"}));
    go->transform()->SetParent(Ref<Transform>());
    EXPECT_EQ(Trace(), (std::vector<std::string>{"G.OnDisable", "G.OnEnable"}));
    EXPECT_EQ(go->scene(), off->scene());
}

TEST_F(Transforms, HasChangedSeesEveryAncestorChangeAfterItWasCleared) {
    auto root = GameObject::Create("R")->transform();
    auto leaf = GameObject::Create("L", GameObject::Create("M", root)->transform())->transform();
    root->SetPosition({1, 0, 0});  // world poses left unread: still marked for rebuilding
    leaf->SetHasChanged(false);
    root->SetHasChanged(false);
    EXPECT_FALSE(leaf->hasChanged());
    // Marking that stops early at a child already awaiting a rebuild would skip the leaf here and
    // lose the change, since its flag was cleared without its pose being read.
    root->SetPosition({2, 0, 0});  // a second move while the leaf's pose is still unread
    EXPECT_TRUE(leaf->hasChanged());
    EXPECT_FLOAT_EQ(leaf->position().x, 2.0f);
    leaf->SetHasChanged(false);
    root->SetHasChanged(false);
    // The leaf's scale is 1 already, so the flag reports that a setter ran, even when the value
    // stays the same.
    leaf->SetLocalScale({1, 1, 1});
    EXPECT_TRUE(leaf->hasChanged());
    EXPECT_FALSE(root->hasChanged()) << "a child's change does not mark its parent";
}

TEST_F(Transforms, NonFinitePoseValuesAreRefusedWithOneErrorAndChangeNothing) {
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // The lambdas capture nothing so that they convert to this plain function pointer, which is
    // why the bad value is passed as an argument.
    struct Case {
        const char* why;
        void (*set)(Transform&, float);
        float value;
    };
    const Case cases[] = {
        {"NaN position",
         [](Transform& t, float v) {
             t.SetPosition({v, 0, 0});
         },
         nan},
        {"infinite position",
         [](Transform& t, float v) {
             t.SetPosition({0, 0, v});
         },
         inf},
        {"NaN local position",
         [](Transform& t, float v) {
             t.SetLocalPosition({0, v, 0});
         },
         nan},
        {"NaN rotation",
         [](Transform& t, float v) {
             t.SetRotation({v, 0, 0, 1});
         },
         nan},
        {"infinite local rotation",
         [](Transform& t, float v) {
             t.SetLocalRotation({0, 0, 0, v});
         },
         inf},
        {"NaN Euler angles",
         [](Transform& t, float v) {
             t.SetEulerAngles({0, v, 0});
         },
         nan},
        {"NaN local scale",
         [](Transform& t, float v) {
             t.SetLocalScale({1, 1, v});
         },
         nan},
        {"NaN position with a rotation",
         [](Transform& t, float v) {
             t.SetPositionAndRotation({v, 0, 0}, Quaternion::identity);
         },
         nan},
        {"a position with a NaN local rotation",
         [](Transform& t, float v) {
             // The position here is valid and the rotation is not. The call must be refused as a
             // whole, as applying (5, 5, 5) first would leave half a change.
             t.SetLocalPositionAndRotation({5, 5, 5}, {0, v, 0, 1});
         },
         nan},
        {"NaN translation",
         [](Transform& t, float v) {
             t.Translate({v, 0, 0});
         },
         nan},
    };
    // The child's position, rotation and scale all differ from the defaults, so a refusal that
    // reset them instead of keeping them would be noticed. Its world position is (1, 2, 3) + (0,
    // 1, 0) = (1, 3, 3).
    auto parent = GameObject::Create("Parent")->transform();
    parent->SetPosition({1, 2, 3});
    auto child = GameObject::Create("Child", parent)->transform();
    child->SetLocalPosition({0, 1, 0});
    child->SetLocalRotation(Quaternion::Euler(0, 30, 0));
    child->SetLocalScale({2, 2, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Cleared for each row, so the count of 1 also catches a setter that reports once itself
        // and again through another setter it calls.
        errors.clear();
        c.set(*child, c.value);
        EXPECT_EQ(errors.size(), 1u) << "one logged error";
        ExpectNear(child->position(), {1, 3, 3}, "the world position is kept");
        ExpectNear(child->localScale(), {2, 2, 2}, "the scale is kept");
        ExpectNear(child->localEulerAngles(), {0, 30, 0}, "the rotation is kept");
    }
}

TEST_F(Transforms, ThePlaceStampRisesWithWhatAPathOrSiblingIndexDependsOnAndOnlyThat) {
    auto root = GameObject::Create("Root")->transform();
    auto middle = GameObject::Create("Middle", root)->transform();
    auto object = GameObject::Create("Object", middle)->transform();
    auto sibling = GameObject::Create("Sibling", middle)->transform();
    auto elsewhere = GameObject::Create("Elsewhere")->transform();
    struct Case {
        const char* why;
        // A std::function rather than a plain pointer, because these lambdas capture the
        // transforms by reference.
        std::function<void()> change;
        bool raises;
    };
    // The rows run top to bottom on the same tree and their changes stay. Middle moves under
    // Elsewhere first; a later row moves Object directly under Root, after which Elsewhere counts
    // as unrelated. The sibling must be moved before the row that destroys it.
    const Case cases[] = {
        {"its own name", [&] { object->gameObject()->SetName("Renamed"); }, true},
        {"an ancestor's name", [&] { root->gameObject()->SetName("Top"); }, true},
        {"an ancestor's parent", [&] { middle->SetParent(elsewhere); }, true},
        {"a sibling added", [&] { GameObject::Create("New", object->parent()); }, true},
        {"a sibling moved before it", [&] { sibling->SetAsFirstSibling(); }, true},
        {"a sibling destroyed", [&] { GameObject::DestroyImmediate(sibling->gameObject()); }, true},
        {"its own parent", [&] { object->SetParent(root); }, true},
        {"a root moved", [&] { elsewhere->SetAsLastSibling(); }, false},
        {"its pose",
         [&] {
             object->SetPosition({1, 2, 3});
         },
         false},
        {"an ancestor's pose",
         [&] {
             // Root is Object's direct parent by this row, so this does test an ancestor's pose.
             root->SetLocalScale({2, 2, 2});
         },
         false},
        {"its activity", [&] { object->gameObject()->SetActive(false); }, false},
        {"a child of it added", [&] { GameObject::Create("Child", object); }, false},
        {"an unrelated object renamed", [&] { elsewhere->gameObject()->SetName("Other"); }, false},
        {"a component added", [&] { object->gameObject()->AddComponent<Probe>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::uint64_t taken = Transform::HierarchyClock();
        // The stamp may not be ahead of the clock. With that established, a stamp greater than
        // this reading can only have come from the change that follows.
        ASSERT_LE(object->PlaceStamp(), taken);
        c.change();
        EXPECT_EQ(object->PlaceStamp() > taken, c.raises);
    }
    const std::uint64_t taken = Transform::HierarchyClock();
    // The empty braces make an empty parent Ref. From here on Object's sibling index is its place
    // among the roots, so adding another root now raises its stamp, whereas moving a root earlier
    // did not.
    object->SetParent({});
    EXPECT_GT(object->PlaceStamp(), taken) << "it became a root";
    const std::uint64_t asRoot = Transform::HierarchyClock();
    GameObject::Create("Another root");
    EXPECT_GT(object->PlaceStamp(), asRoot) << "a root's sibling index follows the roots list";
}

TEST_F(Transforms, TheHierarchyStampRisesWhenComponentsComeAndGo) {
    auto object = GameObject::Create("Object");
    std::uint64_t taken = Transform::HierarchyClock();
    auto probe = object->AddComponent<Probe>();
    EXPECT_GT(object->TransformPtr()->HierarchyStamp(), taken) << "added";
    // Read again after the add, so the disabling is measured alone. It is not read again before
    // the destroy, because the disabling has just been shown to leave the stamp at or below this
    // value.
    taken = Transform::HierarchyClock();
    probe->SetEnabled(false);
    EXPECT_EQ(object->TransformPtr()->HierarchyStamp() > taken, false)
        << "disabling is not a change of the list";
    Object::DestroyImmediate(probe);
    EXPECT_GT(object->TransformPtr()->HierarchyStamp(), taken) << "destroyed";
}
