/*
 * Removes siblings in many patterns and checks that child lists, root lists, sibling indices,
 * lookup by name and component search still agree. Two table-driven tests run each pattern with
 * several kinds of removal, one on the children of a parent and one on the roots of a scene,
 * starting from a reset engine each time. The last two tests cover what a destroy step sees of its
 * siblings and what happens when a Transform is replaced while its list has holes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Find.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTestSupport.h"

// Removing children and roots leaves holes that readers never see: after any mix of removals the
// remaining siblings keep their order, and every way of reading that order agrees.
namespace {
class SiblingOrder : public EngineTest {};

using Names = std::vector<std::string>;

// Reads by count and index, so a hole counted by childCount or returned by GetChild would show up
// as a wrong list.
Names ChildNames(const Ref<Transform>& t) {
    Names names;
    for (int i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->name());
    return names;
}

Names RootNames(Scene scene) {
    Names names;
    for (const Ref<GameObject>& root : scene.GetRootGameObjects()) names.push_back(root->name());
    return names;
}

// Turns each letter into a name of its own: "CD" gives {"C", "D"}.
Names Split(const std::string& letters) {
    Names names;
    for (char c : letters) names.emplace_back(1, c);
    return names;
}

// Names of the objects found by FindObjectsOfType, which walks roots and children in load order.
Names LoadOrder() {
    // Only objects with a probe are listed, so helpers such as P, Other and Holder never appear.
    Names names;
    for (const Ref<Probe>& p : FindObjectsOfType<Probe>(true)) names.push_back(p->name());
    return names;
}

// Ways an object leaves its parent's children or its scene's roots.
enum class Removal { DestroyImmediate, DestroyAtFrameEnd, Reparent, Detach, KeepAlive };
const char* Describe(Removal r) {
    // Indexed by the enumerator's value, so the entries must stay in the order of Removal.
    constexpr const char* names[] = {"DestroyImmediate", "Destroy", "SetParent(other)", "SetParent(null)",
                                     "DontDestroyOnLoad"};
    return names[int(r)];
}

// Only Reparent uses elsewhere. DestroyAtFrameEnd leaves the object in place until the caller runs
// Frame(), while the other kinds take effect at once.
void Remove(const Ref<GameObject>& object, Removal how, const Ref<Transform>& elsewhere) {
    switch (how) {
        case Removal::DestroyImmediate:
            Object::DestroyImmediate(object);
            break;
        case Removal::DestroyAtFrameEnd:
            Object::Destroy(object);
            break;
        case Removal::Reparent:
            object->transform()->SetParent(elsewhere);
            break;
        case Removal::Detach:
            object->transform()->SetParent(Ref<Transform>());
            break;
        case Removal::KeepAlive:
            Object::DontDestroyOnLoad(object);
            break;
    }
}

// Together the two strings must hold each of A to F exactly once. The order of removed matters:
// the kept-alive roots are expected in that order.
struct Case {
    const char* removed;  // letters of the objects removed, in removal order
    const char* kept;     // letters left, in order
};
// Front, back, middle, alternate, reverse and all: each hole pattern a compaction must close.
const Case Cases[] = {
    {"A", "BCDEF"}, {"F", "ABCDE"}, {"CD", "ABEF"}, {"ACE", "BDF"}, {"FEDCB", "A"}, {"ABCDEF", ""},
};

// Writes what its destroy step sees of its parent: "name:childCount@siblingIndex".
class Witness : public Behaviour {
public:
    // Reads the parent without a null check, so a Witness belongs on a child, not on a root.
    void OnDestroy() override {
        const Ref<Transform> parent = transform()->parent();
        seen.push_back(name() + ":" + std::to_string(parent->childCount()) + "@" +
                       std::to_string(transform()->GetSiblingIndex()));
    }
    // Static because the components are gone by the time the test reads it; the test clears it
    // first.
    static inline Names seen;
};
}  // namespace

TEST_F(SiblingOrder, ChildrenKeepTheirOrderAfterRemovals) {
    for (Removal how :
         {Removal::DestroyImmediate, Removal::DestroyAtFrameEnd, Removal::Reparent, Removal::Detach}) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(std::string(Describe(how)) + " of " + c.removed);
            Engine::Reset();
            const Ref<Transform> parent = GameObject::Create("P")->transform();
            const Ref<Transform> other = GameObject::Create("Other")->transform();
            for (const std::string& n : Split("ABCDEF"))
                GameObject::Create(n, parent)->AddComponent<QuietProbe>();
            Names left = Split("ABCDEF");
            for (const std::string& n : Split(c.removed)) {
                // Looks the child up by name each time, since indices shift as siblings leave.
                Remove(parent->Find(n)->gameObject(), how, other);
                // A deferred destroy has not changed the list yet, so there is nothing to compare
                // before Frame().
                if (how == Removal::DestroyAtFrameEnd) continue;
                // A read between removals closes the holes so far; the next removal opens more.
                std::erase(left, n);
                EXPECT_EQ(ChildNames(parent), left) << "right after removing " << n;
            }
            Frame();

            const Names kept = Split(c.kept);
            EXPECT_EQ(ChildNames(parent), kept);
            // Moved objects stay alive with their probes, so a search by type would still find
            // them and differ from kept.
            if (how != Removal::Reparent && how != Removal::Detach) {
                EXPECT_EQ(LoadOrder(), kept);
            }
            for (std::size_t i = 0; i < kept.size(); ++i) {
                const Ref<Transform> child = parent->Find(kept[i]);
                ASSERT_TRUE(child) << kept[i];
                EXPECT_EQ(child->GetSiblingIndex(), int(i)) << kept[i];
            }
            for (const std::string& n : Split(c.removed)) EXPECT_FALSE(parent->Find(n)) << n;

            GameObject::Create("New", parent);
            EXPECT_EQ(parent->GetChild(parent->childCount() - 1)->name(), "New") << "a new child goes last";
            // Moving New to the front shifts the rest: after removing ACE, B D F New becomes New B
            // D F, still four children.
            parent->Find("New")->SetAsFirstSibling();
            EXPECT_EQ(parent->GetChild(0)->name(), "New");
            EXPECT_EQ(parent->childCount(), int(kept.size()) + 1);
        }
    }
}

TEST_F(SiblingOrder, RootsKeepTheirSceneOrderAfterRemovals) {
    for (Removal how :
         {Removal::DestroyImmediate, Removal::DestroyAtFrameEnd, Removal::Reparent, Removal::KeepAlive}) {
        for (const Case& c : Cases) {
            SCOPED_TRACE(std::string(Describe(how)) + " of " + c.removed);
            Engine::Reset();
            const Scene scene = SceneManager::GetActiveScene();
            // These handles stay in letter order whatever leaves the scene, so a name gives its
            // slot directly: 'C' - 'A' = 2.
            std::vector<Ref<GameObject>> roots;
            for (const std::string& n : Split("ABCDEF")) {
                roots.push_back(GameObject::Create(n));
                roots.back()->AddComponent<QuietProbe>();
            }
            // Created after the six letters, so it is the last root in the expected list. It also
            // takes the reparented objects.
            const Ref<Transform> holder = GameObject::Create("Holder")->transform();
            for (const std::string& n : Split(c.removed)) Remove(roots[std::size_t(n[0] - 'A')], how, holder);
            Frame();

            Names kept = Split(c.kept);
            // Reparented and kept-alive objects still have live probes, so only the destroying
            // kinds leave the search equal to kept.
            if (how == Removal::DestroyImmediate || how == Removal::DestroyAtFrameEnd) {
                EXPECT_EQ(LoadOrder(), kept);
            }
            kept.push_back("Holder");
            EXPECT_EQ(RootNames(scene), kept);
            EXPECT_EQ(scene.rootCount(), kept.size());
            for (std::size_t i = 0; i < kept.size(); ++i)
                EXPECT_EQ(GameObject::Find(kept[i])->transform()->GetSiblingIndex(), int(i)) << kept[i];
            if (how == Removal::KeepAlive) {
                // Any removed root leads to the keep-alive scene; the first letter is enough. For
                // FEDCB its roots must read F, E, D, C, B.
                Scene keepAlive = GameObject::Find("/" + std::string(1, c.removed[0]))->scene();
                EXPECT_EQ(RootNames(keepAlive), Split(c.removed))
                    << "kept-alive roots in the order they moved";
            }
        }
    }
}

TEST_F(SiblingOrder, DestroyStepsInOneFrameSeeTheEarlierSiblingsGone) {
    // Each destroy step runs with its own object still in place and the earlier ones of the same
    // frame already gone.
    Witness::seen.clear();
    const Ref<Transform> parent = GameObject::Create("P")->transform();
    for (const std::string& n : Split("ABCD")) GameObject::Create(n, parent)->AddComponent<Witness>();
    // All three requests are made before the frame runs, so each Find still sees its child.
    for (const std::string& n : Split("CAD")) Object::Destroy(parent->Find(n)->gameObject());
    Frame();
    // Steps run in the order requested. C sees all four siblings and sits at 2; A then sees A B D
    // and sits at 0; D sees B D and sits at 1.
    EXPECT_EQ(Witness::seen, (Names{"C:4@2", "A:3@0", "D:2@1"}));
    EXPECT_EQ(ChildNames(parent), Names{"B"});
}

TEST_F(SiblingOrder, ReplacingTransformsAfterRemovalsKeepsTheOrder) {
    const Ref<GameObject> parentObject = GameObject::Create("P");
    for (const std::string& n : Split("ABCDE")) GameObject::Create(n, parentObject->transform());
    Object::DestroyImmediate(parentObject->transform()->Find("B")->gameObject());
    Object::DestroyImmediate(parentObject->transform()->Find("D")->gameObject());
    // The children's list moves to the new Transform with its holes.
    parentObject->AddComponent<RectTransform>();
    // Fetched again through the object, because adding the RectTransform replaced the Transform
    // that held the children.
    const Ref<Transform> parent = parentObject->transform();
    EXPECT_EQ(ChildNames(parent), Split("ACE"));
    // A child that becomes a RectTransform keeps its place.
    const Ref<GameObject> c = parent->Find("C")->gameObject();
    c->AddComponent<RectTransform>();
    // The remaining order is A C E, so C is at 1, although it was created at 2. Once A goes, C
    // moves to 0.
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 1);
    Object::DestroyImmediate(parent->Find("A")->gameObject());
    EXPECT_EQ(ChildNames(parent), Split("CE"));
    EXPECT_EQ(c->transform()->GetSiblingIndex(), 0);
}
