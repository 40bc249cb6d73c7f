/*
 * Pins down when the behaviour steps run, from Awake to OnDestroy, as objects are activated,
 * enabled, built inside a ConstructionScope and destroyed, and what handles read afterwards. Tests
 * advance the engine with Frame() and compare Trace, a shared log of "object.step" entries, with
 * an exact sequence, clearing it between phases. Probe also logs the per-frame updates, while
 * QuietProbe leaves them out and suits tests where they would be noise. Small local behaviours
 * throw, destroy themselves or change the tree in the middle of a step to test how the engine
 * copes.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/scene/ConstructionScope.h"
#include "engine/scene/Find.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTestSupport.h"

using Steps = std::vector<std::string>;

class Lifecycle : public EngineTest {};

TEST_F(Lifecycle, ComponentOnActiveObjectAwakesAndEnablesInsideAddComponentAndStartsBeforeFirstUpdate) {
    auto go = GameObject::Create("A");
    go->AddComponent<Probe>();
    EXPECT_EQ(Trace(), (Steps{"A.Awake", "A.OnEnable"}));
    Trace().clear();
    // One frame of 0.02 seconds is expected to hold exactly one FixedUpdate, and Start has to come
    // before it, not just before Update.
    Frame(0.02f);
    EXPECT_EQ(Trace(), (Steps{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
    Trace().clear();
    Frame(0.02f);
    EXPECT_EQ(Trace(), (Steps{"A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ComponentUnderInactiveParentWaitsForActivation) {
    auto parent = GameObject::Create("P");
    parent->SetActive(false);
    auto child = GameObject::Create("C", parent->transform());
    auto probe = child->AddComponent<QuietProbe>();
    Frame();
    EXPECT_TRUE(Trace().empty()) << "nothing runs while an ancestor is inactive";
    // The child's own flag is still on and the parent's is off, so the two getters must disagree.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    // Awake and OnEnable run inside SetActive itself, while Start waits for the next frame.
    parent->SetActive(true);
    EXPECT_EQ(Trace(), (Steps{"C.Awake", "C.OnEnable"}));
    Trace().clear();
    Frame();
    EXPECT_EQ(Trace(), (Steps{"C.Start"}));
    EXPECT_TRUE(probe->isActiveAndEnabled());
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButEnablesOnlyWhenSwitchedOn) {
    auto go = GameObject::Create("A");
    // The object goes inactive first so that the probe can be disabled before it wakes. On an
    // active object AddComponent would already have run OnEnable.
    go->SetActive(false);
    auto probe = go->AddComponent<QuietProbe>();
    probe->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Trace(), (Steps{"A.Awake"}));
    Frame();
    EXPECT_EQ(Trace(), (Steps{"A.Awake"})) << "no Start before the behaviour is enabled";
    probe->SetEnabled(true);
    Frame();
    EXPECT_EQ(Trace(), (Steps{"A.Awake", "A.OnEnable", "A.Start"}));
}

TEST_F(Lifecycle, DeactivatingAnAncestorDisablesTheWholeSubtreeAndReactivationDoesNotRepeatAwakeOrStart) {
    auto root = GameObject::Create("R");
    auto mid = GameObject::Create("M", root->transform());
    auto leaf = GameObject::Create("L", mid->transform());
    root->AddComponent<QuietProbe>();
    leaf->AddComponent<QuietProbe>();
    Frame();
    Trace().clear();

    root->SetActive(false);
    // Each probe logs one OnDisable, the ancestor first. The middle object has no probe and adds
    // no entry, but the change still passes through it to the leaf.
    EXPECT_EQ(Trace(), (Steps{"R.OnDisable", "L.OnDisable"}));
    EXPECT_FALSE(leaf->activeInHierarchy());
    Trace().clear();

    // Switching the middle object off while the root is off logs nothing, because the leaf is
    // already disabled. It matters once the root returns.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(Trace(), (Steps{"R.OnEnable"})) << "the leaf stays off under its inactive parent";
    Trace().clear();
    mid->SetActive(true);
    // The frame gives a second Start the chance to appear; the single OnEnable below shows that
    // neither Awake nor Start is repeated.
    Frame();
    EXPECT_EQ(Trace(), (Steps{"L.OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceAndNotBeforeTheBehaviourRuns) {
    auto go = GameObject::Create("A");
    auto probe = go->AddComponent<QuietProbe>();
    // Switching off and on before the first frame logs a second OnEnable but must not queue a
    // second Start. The same switch after Start adds OnDisable and OnEnable, and the last frame
    // adds nothing.
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    Frame();
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    Frame();
    EXPECT_EQ(Trace(), (Steps{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start", "A.OnDisable",
                              "A.OnEnable"}));
}

TEST_F(Lifecycle, DeferredDestroyIsStillFoundAndRunsUntilTheEndOfTheFrame) {
    auto go = GameObject::Create("A");
    auto probe = go->AddComponent<Probe>();
    Frame();
    Trace().clear();

    Object::Destroy(go);
    EXPECT_TRUE(go) << "destroy waits for the end of the frame";
    EXPECT_TRUE(GameObject::Find("A"));
    EXPECT_TRUE(FindObjectOfType<Probe>());
    Frame();
    // The doomed object still gets a full frame of updates; OnDisable and OnDestroy follow them at
    // the frame's end.
    EXPECT_EQ(Trace(), (Steps{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(go);
    EXPECT_FALSE(probe);
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForGameTime) {
    auto go = GameObject::Create("A");
    // Frames of 0.02 add up to 0.04 after two, short of 0.05, so the object lives. The third
    // reaches 0.06 and it is gone.
    Object::Destroy(go, 0.05f);
    Frame(0.02f);
    Frame(0.02f);
    EXPECT_TRUE(go);
    Frame(0.02f);
    EXPECT_FALSE(go);
}

TEST_F(Lifecycle, DestroyImmediateRunsDisableThenDestroyForTheSubtreeAndEmptiesHandlesAtOnce) {
    auto root = GameObject::Create("R");
    auto child = GameObject::Create("C", root->transform());
    root->AddComponent<QuietProbe>();
    auto childProbe = child->AddComponent<QuietProbe>();
    Trace().clear();
    Object::DestroyImmediate(root);
    // OnDisable runs through the whole subtree before the first OnDestroy, and both passes go from
    // parent to child.
    EXPECT_EQ(Trace(), (Steps{"R.OnDisable", "C.OnDisable", "R.OnDestroy", "C.OnDestroy"}));
    EXPECT_FALSE(root);
    EXPECT_FALSE(child);
    EXPECT_FALSE(childProbe);
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
    auto go = GameObject::Create("A");
    auto probe = go->AddComponent<QuietProbe>();
    Frame();
    Trace().clear();
    Object::Destroy(probe);
    Frame();
    EXPECT_EQ(Trace(), (Steps{"A.OnDisable", "A.OnDestroy"}));
    EXPECT_TRUE(go);
    EXPECT_FALSE(go->GetComponent<Probe>());
    EXPECT_EQ(go->ComponentCount(), 1u) << "only the Transform is left";
}

TEST_F(Lifecycle, TransformCannotBeDestroyedOnItsOwn) {
    auto go = GameObject::Create("A");
    Object::Destroy(go->transform());
    Object::DestroyImmediate(go->transform());
    // The frame would carry out a wrongly queued destroy. The two refused calls log one error
    // each.
    Frame();
    EXPECT_TRUE(go->transform());
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(Lifecycle, EveryPathToADestroyedObjectReadsEmpty) {
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child", root->transform());
    auto probe = child->AddComponent<QuietProbe>();
    // This handle is taken while the child lives, since afterwards child->transform() would go
    // through an empty handle.
    const Ref<Transform> childTransform = child->transform();
    Object::Destroy(child);
    Frame();

    struct Case {
        const char* path;
        bool empty;
    };
    // The conditions are evaluated here, once, after the frame that carried out the destroy, so
    // the loop just reports stored results.
    const Case cases[] = {
        {"the object's handle", !child},
        {"the component's handle", !probe},
        {"the transform's handle", !childTransform},
        {"handle compares equal to null", probe == nullptr},
        {"GetComponentInChildren from the parent", !root->GetComponentInChildren<Probe>(true)},
        {"the parent's child list", root->transform()->childCount() == 0},
        {"Transform::Find", !root->transform()->Find("Child")},
        {"GameObject::Find", !GameObject::Find("Root/Child")},
        {"FindObjectOfType including inactive", !FindObjectOfType<Probe>(true)},
        {"Get() returns null", probe.Get() == nullptr},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.empty) << c.path;
}

TEST_F(Lifecycle, CallingThroughAnEmptyHandleIsALoggedNoOp) {
    auto go = GameObject::Create("A");
    auto probe = go->AddComponent<QuietProbe>();
    Object::DestroyImmediate(go);
    // Errors logged earlier must not satisfy the check below, which is about calls made through
    // empty handles.
    errors.clear();
    probe->SetValue(5);  // lands on the stand-in
    go->SetActive(false);
    // A chain of calls is covered too: the transform reached through an empty handle can itself be
    // asked for its children, and reports 0.
    EXPECT_EQ(go->transform()->childCount(), 0);
    EXPECT_FALSE(errors.empty());
    EXPECT_FALSE(probe);
    EXPECT_FALSE(FindObjectOfType<Probe>(true)) << "the stand-in belongs to no scene";
}

TEST_F(Lifecycle, HandlesAreNeverReusedForNewObjects) {
    auto first = GameObject::Create("First");
    // The id is copied out while the object lives, so it can still be compared after the destroy.
    const auto firstId = first->GetInstanceID();
    Object::DestroyImmediate(first);
    auto second = GameObject::Create("Second");
    EXPECT_FALSE(first) << "a stale handle must not alias the object that reuses its slot";
    EXPECT_NE(Ref<GameObject>(second), first);
    EXPECT_NE(second->GetInstanceID(), firstId);
    // A reset empties handles made before it, but the id counter carries on, so an old id cannot
    // match an object made later.
    Engine::Reset();
    auto third = GameObject::Create("Third");
    EXPECT_FALSE(second);
    EXPECT_GT(third->GetInstanceID(), firstId) << "instance ids stay unique across resets";
}

TEST_F(Lifecycle, ConstructionScopeDefersLifecycleUntilTheWholeTreeExistsThenRunsInTreeOrder) {
    Ref<QuietProbe> childProbe;
    {
        // The scope's destructor runs the waiting steps, so the closing brace is the moment that
        // matters and the probe's handle is declared outside the block.
        ConstructionScope scope;
        auto root = GameObject::Create("Root");
        auto child = GameObject::Create("Child", root->transform());
        childProbe = child->AddComponent<QuietProbe>();  // created before the root's component
        root->AddComponent<QuietProbe>();
        childProbe->SetValue(7);
        EXPECT_TRUE(Trace().empty()) << "no step runs while the scope is open";
    }
    // The order follows the tree and not the order of adding, and each object finishes Awake and
    // OnEnable before the next begins. The value of 7 set before Awake must survive it.
    EXPECT_EQ(Trace(), (Steps{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
    EXPECT_EQ(childProbe->Value(), 7);
}

TEST_F(Lifecycle, ConstructionScopeKeepsInactiveObjectsAsleep) {
    {
        ConstructionScope scope;
        auto root = GameObject::Create("Root");
        root->AddComponent<QuietProbe>();
        // The active state is judged when the scope closes. Without the scope, AddComponent on the
        // still active root would have woken the probe before this line.
        root->SetActive(false);
    }
    EXPECT_TRUE(Trace().empty());
}

namespace {
class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boom"); }
};
}  // namespace

TEST_F(Lifecycle, AStepThatThrowsIsLoggedAndTheFrameGoesOn) {
    GameObject::Create("T")->AddComponent<Thrower>();
    GameObject::Create("P")->AddComponent<Probe>();
    // An exception that escaped the step would leave Frame() and fail the test. The second frame
    // shows that the engine keeps running after a failure.
    Frame();
    Frame();
    EXPECT_NE(std::find(Trace().begin(), Trace().end(), "P.Update"), Trace().end());
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

namespace {
// Uses its own members after destroying its object, which would be a use after free if
// DestroyImmediate released the memory at once.
class SelfDestroyer : public Behaviour {
public:
    void Update() override {
        Object::DestroyImmediate(gameObject());
        name_ = name();  // memory stays valid until the end of the frame
    }
    std::string name_;
};
}  // namespace

TEST_F(Lifecycle, ABehaviourDestroyingItselfImmediatelyMayFinishItsStep) {
    auto go = GameObject::Create("Self");
    go->AddComponent<SelfDestroyer>();
    GameObject::Create("After")->AddComponent<Probe>();
    // The handle must be empty afterwards, and the other object must still get its Update although
    // one was destroyed during the frame.
    Frame();
    EXPECT_FALSE(go);
    EXPECT_NE(std::find(Trace().begin(), Trace().end(), "After.Update"), Trace().end());
}

TEST_F(Lifecycle, ComponentLookupsMatchSubclassesAndFollowTreeOrder) {
    auto root = GameObject::Create("Root");
    auto a = GameObject::Create("A", root->transform());
    auto b = GameObject::Create("B", root->transform());
    // B gets its probe before A, so a search in order of adding would return B's first. With
    // inactive objects included, A's must win because A is the earlier child.
    auto probeB = b->AddComponent<QuietProbe>();
    auto probeA = a->AddComponent<Probe>();
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), Ref<Probe>(probeB)) << "inactive A is skipped";
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), probeA);
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true).size(), 2u);
    // A is inactive and Transforms are not Behaviours, so B's probe is the one match.
    EXPECT_EQ(root->GetComponentsInChildren<Behaviour>().size(), 1u);
    // The upward search begins with the object itself, so B's own Transform is found before the
    // root's. GetComponent on the root, in contrast, does not look into children.
    EXPECT_EQ(b->transform()->GetComponentInParent<Transform>(), b->transform());
    EXPECT_FALSE(root->GetComponent<Probe>());
    EXPECT_EQ(probeB->GetComponent<Transform>(), b->transform());
}

TEST_F(Lifecycle, AddingARectTransformReplacesTheTransformAndKeepsItsHandle) {
    auto parent = GameObject::Create("P");
    auto go = GameObject::Create("A", parent->transform());
    auto child = GameObject::Create("C", go->transform());
    // Taken before the replacement, this handle must afterwards lead to the new RectTransform, as
    // the cast below confirms.
    const Ref<Transform> before = go->transform();
    go->transform()->SetLocalPosition({1, 2, 3});
    auto rect = go->AddComponent<RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(go->transform(), before);
    EXPECT_TRUE(RefCast<RectTransform>(before));
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    // The links in both directions must survive: the child still names the same parent, and the
    // parent's list still holds the same entry.
    EXPECT_EQ(child->transform()->parent(), before);
    EXPECT_EQ(parent->transform()->GetChild(0), before);
    EXPECT_FALSE(go->AddComponent<Transform>()) << "one Transform per object";
}

TEST_F(Lifecycle, NestedConstructionScopesWaitForTheOutermostAndCoverComponentsOnOlderObjects) {
    auto existing = GameObject::Create("Old");
    const Scene extra = SceneManager::CreateScene("Extra");
    {
        ConstructionScope outer(extra);
        // The object is older than the scope and already awake, yet a component added now has to
        // wait for the scope to end.
        existing->AddComponent<QuietProbe>();
        {
            // No scene is given here, so the new root has to land in Extra, taken from the outer
            // scope.
            ConstructionScope inner;
            GameObject::Create("New")->AddComponent<QuietProbe>();
        }
        EXPECT_TRUE(Trace().empty()) << "the inner scope's end runs nothing";
        EXPECT_EQ(GameObject::Find("New")->scene(), extra) << "roots go to the outer scope's scene";
    }
    // New runs before Old, although Old received its component first.
    EXPECT_EQ(Trace(), (Steps{"New.Awake", "New.OnEnable", "Old.Awake", "Old.OnEnable"}));
}

namespace {
// On destroy, adds a child to its own dying object and tries to rescue an existing child.
class Meddler : public Behaviour {
public:
    Ref<GameObject> rescue;
    Ref<GameObject> spawned;
    void OnDestroy() override {
        // The dying object's transform still works during OnDestroy, so the new object really does
        // become its child and has to die with it.
        spawned = GameObject::Create("Spawned", transform());
        // An empty parent would make the object a root and so lift it out of the dying tree. The
        // check skips this when no rescue was set or the object is already gone.
        if (rescue) rescue->transform()->SetParent(Ref<Transform>());
    }
};
}  // namespace

TEST_F(Lifecycle, DestroyStepsThatChangeTheDyingTreeLeaveNoDanglingObject) {
    auto root = GameObject::Create("Root");
    auto child = GameObject::Create("Child", root->transform());
    auto meddler = root->AddComponent<Meddler>();
    meddler->rescue = child;
    Object::DestroyImmediate(root);
    EXPECT_FALSE(child) << "a dying subtree cannot be split";
    EXPECT_FALSE(meddler);
    // Neither the rescued child nor the spawned object may be left behind as a root of the scene.
    EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
    Frame();  // frees the memory; ASan reports any dangling parent link
    EXPECT_FALSE(GameObject::Find("Spawned"));
}

namespace {
// Destroys `victim` at once from its disable or destroy step, and notes its own steps.
class Reentrant : public Behaviour {
public:
    enum class From { OnDisable, OnDestroy };
    From from = From::OnDestroy;
    Ref<Object> victim;
    void OnDisable() override { Step(From::OnDisable, "reentrant OnDisable"); }
    void OnDestroy() override { Step(From::OnDestroy, "reentrant OnDestroy"); }

private:
    // The note is written before the nested destroy, so it precedes the entries that destroy adds.
    // Its "reentrant" wording tells it apart from those of the QuietProbe on the same object.
    void Step(From step, const char* note) {
        EngineTest::Trace().push_back(name() + "." + note);
        // Both steps log, but just the chosen one destroys, so a case starts its nested destroy
        // from a single known point.
        if (step == from) Object::DestroyImmediate(victim);
    }
};
}  // namespace

TEST_F(Lifecycle, ReentrantDestroyRunsEachStepAtMostOncePerObject) {
    enum class Victim { Parent, OwnObject };
    enum class Target { ChildObject, ReentrantComponent };
    struct Case {
        const char* why;
        Reentrant::From from;
        Victim victim;
        Target target;
        bool deferred;
        Steps expected;
    };
    // These lists are sorted because the trace is sorted before comparing: the cases differ in
    // order, and what counts is that no step is missing or doubled. C contributes four entries
    // from its two behaviours and P two from its probe.
    const Steps all{"C.OnDestroy",           "C.OnDisable", "C.reentrant OnDestroy",
                    "C.reentrant OnDisable", "P.OnDestroy", "P.OnDisable"};
    // Used where the victim is C itself, so P logs nothing. C's QuietProbe must appear even though
    // the first destroy named just the Reentrant component, because the nested one takes the whole
    // object.
    const Steps child{"C.OnDestroy", "C.OnDisable", "C.reentrant OnDestroy", "C.reentrant OnDisable"};
    const Case cases[] = {
        {"a child's OnDestroy destroys its parent at once", Reentrant::From::OnDestroy, Victim::Parent,
         Target::ChildObject, false, all},
        {"the same from a deferred destroy", Reentrant::From::OnDestroy, Victim::Parent, Target::ChildObject,
         true, all},
        {"a child's OnDisable destroys its parent at once", Reentrant::From::OnDisable, Victim::Parent,
         Target::ChildObject, false, all},
        {"a component's OnDisable destroys its own object while the component is destroyed",
         Reentrant::From::OnDisable, Victim::OwnObject, Target::ReentrantComponent, false, child},
        {"the same from a deferred destroy", Reentrant::From::OnDisable, Victim::OwnObject,
         Target::ReentrantComponent, true, child},
        {"a component's OnDestroy destroys its own object while the component is destroyed",
         Reentrant::From::OnDestroy, Victim::OwnObject, Target::ReentrantComponent, false, child},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // All cases run inside one test, so the fixture's own setup does not separate them and the
        // engine is reset by hand.
        Engine::Reset();
        auto parent = GameObject::Create("P");
        parent->AddComponent<QuietProbe>();
        auto object = GameObject::Create("C", parent->transform());
        object->AddComponent<QuietProbe>();
        auto reentrant = object->AddComponent<Reentrant>();
        reentrant->from = c.from;
        // Both branches are converted to Ref<Object> because the conditional operator needs one
        // common type.
        reentrant->victim = c.victim == Victim::Parent ? Ref<Object>(parent) : Ref<Object>(object);
        // Lets the probes start before the trace is cleared, so that a Start entry cannot mix with
        // the destroy steps.
        Frame();
        Trace().clear();

        const Ref<Object> target =
            c.target == Target::ChildObject ? Ref<Object>(object) : Ref<Object>(reentrant);
        if (c.deferred) {
            Object::Destroy(target);
        } else {
            Object::DestroyImmediate(target);
        }
        Frame();  // runs the deferred destroy and frees the memory (ASan sees any late access)
        Steps seen = Trace();
        // Sorting keeps duplicates: if P's nested destroy ran C's OnDisable again, the list would
        // have seven entries instead of six and the comparison would fail.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(object);
        EXPECT_FALSE(reentrant);
        // The parent must be gone exactly when it was the victim, so a destroy limited to C must
        // not spread upwards.
        EXPECT_EQ(bool(parent), c.victim != Victim::Parent);
    }
}
