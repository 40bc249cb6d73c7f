/*
 * Tests lookups by role, meaning a plain interface that a component class inherits beside
 * Behaviour. Because a role sits at some offset inside the component, a handle has to keep the
 * object's identity and also reach the right sub-object; the tests therefore put one role at
 * different places in different classes, compare handles across roles and make calls through them.
 * They also follow role handles after the component is destroyed, and through scene data, where
 * they are stored as references to the implementing component.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneSingleton.h"

#include "tests/support/EngineTestSupport.h"

namespace {

// Two roles in the way game folders declare them: plain interfaces, no engine base.
class DayRole {
public:
    virtual ~DayRole() = default;
    virtual bool IsDay() const = 0;
};
class LampsRole {
public:
    virtual ~LampsRole() = default;
    virtual int LampCount() const = 0;
};
// A role of plain fields (written by the lower folder), so an empty handle of it has a stand-in.
class PanelRole {
public:
    virtual ~PanelRole() = default;
    float power = 0.0f;
};
// No class here implements this role, so casts and lookups for it have to come back empty.
class UnusedRole {
public:
    virtual ~UnusedRole() = default;
};

// Implements both sky roles; neither sits at the start of the component.
class SkyValues : public Behaviour, public DayRole, public LampsRole {
public:
    bool IsDay() const override { return day; }
    int LampCount() const override { return lamps; }
    bool day = true;
    int lamps = 3;
};
// The same role at another place in another class.
class NightOnly : public Behaviour, public PanelRole, public DayRole {
public:
    bool IsDay() const override { return false; }
};
// Has a role but not DayRole, so a search for the day role must pass over it.
class Panel : public Behaviour, public PanelRole {};

class Roles : public EngineTest {};

TEST_F(Roles, AComponentImplementingTwoRolesIsFoundThroughEachAndBothHandlesEmptyOnDestroy) {
    auto root = GameObject::Create("World");
    auto skyObject = GameObject::Create("Sky", root->transform());
    auto child = GameObject::Create("Clouds", skyObject->transform());
    skyObject->AddComponent<QuietProbe>();  // comes first and implements neither role
    const Ref<SkyValues> sky = skyObject->AddComponent<SkyValues>();
    // Differs from the default of 3, so reading 7 through the role proves that the call reached
    // this component's data.
    sky->lamps = 7;
    const Ref<Component> asComponent = sky;

    const Ref<DayRole> day = skyObject->GetComponent<DayRole>();
    const Ref<LampsRole> lamps = skyObject->GetComponent<LampsRole>();
    ASSERT_TRUE(day);
    ASSERT_TRUE(lamps);
    EXPECT_TRUE(day->IsDay());
    EXPECT_EQ(lamps->LampCount(), 7) << "the call reaches the role inside the component";
    EXPECT_EQ(day.GetObject(), sky.Get());
    // The two role pointers have different addresses inside the component; equality goes by the
    // owning object.
    EXPECT_EQ(day, lamps) << "two roles of one component are the same handle";
    EXPECT_EQ(Ref<DayRole>(sky), day) << "a component handle converts to its role";
    EXPECT_EQ(Ref<DayRole>(static_cast<DayRole*>(sky.Get())), day) << "and so does the role's pointer";
    EXPECT_EQ(RefCast<LampsRole>(day), lamps) << "from one role to the other";
    EXPECT_EQ(RefCast<SkyValues>(lamps), sky) << "from a role back to the component";
    EXPECT_FALSE(RefCast<UnusedRole>(day)) << "a role the component lacks";
    EXPECT_FALSE(skyObject->GetComponent<UnusedRole>());

    // Each row is one way of finding the component, run once while it lives and once after it is
    // destroyed. std::function is needed because some of the lambdas capture the objects above.
    struct Path {
        const char* what;
        std::function<Ref<DayRole>()> dayRole;
        std::function<Ref<LampsRole>()> lampsRole;
    };
    const std::vector<Path> paths = {
        {"GetComponent on the object", [&] { return skyObject->GetComponent<DayRole>(); },
         [&] { return skyObject->GetComponent<LampsRole>(); }},
        {"GetComponent on a sibling component",
         [&] { return skyObject->GetComponent<QuietProbe>()->GetComponent<DayRole>(); },
         [&] { return skyObject->GetComponent<QuietProbe>()->GetComponent<LampsRole>(); }},
        {"GetComponentInChildren from the root", [&] { return root->GetComponentInChildren<DayRole>(); },
         [&] { return root->GetComponentInChildren<LampsRole>(); }},
        {"GetComponentInParent from a child", [&] { return child->GetComponentInParent<DayRole>(); },
         [&] { return child->GetComponentInParent<LampsRole>(); }},
        {"GetComponents",
         [&] {
             auto all = skyObject->GetComponents<DayRole>();
             // Anything but exactly one hit becomes an empty handle, so a duplicate or a miss
             // fails the comparison with the live handle below.
             return all.size() == 1 ? all[0] : Ref<DayRole>();
         },
         [&] {
             auto all = skyObject->GetComponents<LampsRole>();
             return all.size() == 1 ? all[0] : Ref<LampsRole>();
         }},
        {"FindObjectOfType", [] { return FindObjectOfType<DayRole>(); },
         [] { return FindObjectOfType<LampsRole>(); }},
        {"FindObjectsByType",
         [] {
             auto all =
                 FindObjectsByType<DayRole>(FindObjectsInactive::Exclude, FindObjectsSortMode::InstanceID);
             return all.size() == 1 ? all[0] : Ref<DayRole>();
         },
         [] {
             auto all =
                 FindObjectsByType<LampsRole>(FindObjectsInactive::Exclude, FindObjectsSortMode::InstanceID);
             return all.size() == 1 ? all[0] : Ref<LampsRole>();
         }},
        {"FindInstance", [] { return FindInstance<DayRole>(); }, [] { return FindInstance<LampsRole>(); }},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        EXPECT_EQ(path.dayRole(), day);
        EXPECT_EQ(path.lampsRole(), lamps);
    }

    // Only the component goes. Its object, the sibling QuietProbe, the parent and the child stay,
    // so each path can still be walked and has to come back empty.
    Object::DestroyImmediate(sky);
    // These handles were taken before the destruction and not assigned since, so they must notice
    // it themselves.
    for (const auto& [what, empty] : std::vector<std::pair<const char*, bool>>{
             {"the day role's handle", !day && day == nullptr && day.Get() == nullptr && !day.GetObject()},
             {"the lamps role's handle", !lamps && lamps.Get() == nullptr},
             {"the component's handle", !asComponent},
             {"a cast of the dead handle", !RefCast<LampsRole>(day)}}) {
        EXPECT_TRUE(empty) << what;
    }
    for (const Path& path : paths) {
        EXPECT_FALSE(path.dayRole()) << path.what << " still finds the destroyed component";
        EXPECT_FALSE(path.lampsRole()) << path.what << " still finds the destroyed component";
    }
}

TEST_F(Roles, LookupsFindEveryImplementerWhereverTheRoleSitsInItsClass) {
    auto a = GameObject::Create("A");
    auto night = a->AddComponent<NightOnly>();
    auto b = GameObject::Create("B");
    auto panel = b->AddComponent<Panel>();
    auto sky = b->AddComponent<SkyValues>();
    auto inactive = GameObject::Create("C");
    // Deactivated before the component is added, so this implementer counts only in searches that
    // include inactive objects.
    inactive->SetActive(false);
    inactive->AddComponent<SkyValues>();

    const auto days = FindObjectsByType<DayRole>(FindObjectsInactive::Exclude, FindObjectsSortMode::None);
    ASSERT_EQ(days.size(), 2u);
    // No sort is asked for, yet the test pins the order: A's component before B's.
    EXPECT_EQ(days[0], night);
    EXPECT_EQ(days[1], sky);
    // NightOnly has PanelRole between Behaviour and DayRole, while SkyValues has DayRole directly
    // after Behaviour, so one shared offset would send one of these two calls to the wrong place.
    EXPECT_FALSE(days[0]->IsDay()) << "each class's own offset to the role is used";
    EXPECT_TRUE(days[1]->IsDay());
    EXPECT_EQ(FindObjectsOfType<DayRole>(true).size(), 3u) << "inactive ones when asked";

    const auto panels = FindObjectsOfType<PanelRole>();
    ASSERT_EQ(panels.size(), 2u);
    // Index 0 is the NightOnly on A, which also has the panel role; index 1 is the Panel on B.
    panels[1]->power = 250.0f;
    EXPECT_EQ(panel->power, 250.0f) << "a write through the role lands on the component";
    EXPECT_EQ(b->GetComponents<DayRole>(), std::vector<Ref<DayRole>>{sky});
}

// Many classes implementing one role, asked in turn, more than the per-role table holds at once.
template <int N>
class Numbered : public Behaviour, public LampsRole {
public:
    int LampCount() const override { return N; }
};
// The comma fold runs left to right, so component i ends up at position i, which the loop in the
// test below relies on.
template <int... N>
void AddNumbered(GameObject& object, std::integer_sequence<int, N...>) {
    (object.AddComponent<Numbered<N>>(), ...);
}

TEST_F(Roles, ManyImplementingClassesEachResolveToTheirOwnRole) {
    auto go = GameObject::Create("Many");
    AddNumbered(*go, std::make_integer_sequence<int, 100>());
    // The second round asks for class 0 again after 99 others have been resolved, so entries
    // pushed out of the table have to be worked out anew and still be right.
    for (int round = 0; round < 2; ++round) {
        const auto all = go->GetComponents<LampsRole>();
        ASSERT_EQ(all.size(), 100u);
        for (int i = 0; i < 100; ++i) ASSERT_EQ(all[i]->LampCount(), i) << "round " << round;
    }
}

// Calls a role through its handle from its frame step, then notes that the step went on.
class DayUser : public Behaviour {
public:
    Ref<DayRole> day;
    Ref<PanelRole> panel;
    void Update() override {
        panel->power = 1.0f;
        EngineTest::Trace().push_back("after the panel");
        if (day->IsDay()) EngineTest::Trace().push_back("day");
        EngineTest::Trace().push_back("after the day");
    }
};

TEST_F(Roles, CallsThroughEmptyRoleHandlesAreLoggedAndEndOnlyTheCallingStep) {
    auto user = GameObject::Create("User")->AddComponent<DayUser>();
    user->day = GameObject::Create("Sky")->AddComponent<SkyValues>();
    user->panel = GameObject::Create("Panel")->AddComponent<Panel>();
    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"after the panel", "day", "after the day"}));
    // The role has no engine base, so the engine object to destroy has to be taken from the handle
    // with GetObject.
    Object::DestroyImmediate(user->day.GetObject());
    Object::DestroyImmediate(user->panel.GetObject());
    Trace().clear();
    errors.clear();

    Frame();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"after the panel"}))
        << "the panel's write goes to a stand-in; the day role has none, so the step ends there";
    // The errors come in the order of the calls in Update: first the panel's, then the day role's.
    ASSERT_GE(errors.size(), 2u);
    EXPECT_NE(errors[0].find("stand-in"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("no stand-in"), std::string::npos) << errors[1];
    EXPECT_FALSE(FindObjectOfType<PanelRole>(true)) << "the stand-in belongs to no scene";
}

TEST_F(Roles, ARoleHandleOnAnObjectTheEngineDoesNotOwnIsEmpty) {
    NightOnly loose;  // made outside any scene
    EXPECT_FALSE(Ref<DayRole>(static_cast<DayRole*>(&loose)));
    PanelRole plain;  // not an engine object at all
    EXPECT_FALSE(Ref<PanelRole>(&plain));
}

// A role held in a stored field, as scene data references it.
class Clock : public Behaviour {
public:
    Ref<DayRole> sky;
};

TEST_F(Roles, SceneDataStoresARoleHandleAsAReferenceToItsComponent) {
    TypeRegistry::Global().Use(RegisterSceneTypes);
    TypeRegistry::Global().Use([](TypeRegistry& registry) {
        // Only the component classes are registered here, not the role; the field's type is what
        // says which role is wanted.
        registry.Class<Clock>("Test.Clock").Base<Behaviour>().Field("sky", &Clock::sky);
        registry.Class<SkyValues>("Test.SkyValues").Base<Behaviour>();
        registry.Class<Panel>("Test.Panel").Base<Behaviour>();
    });
    // Sky carries a Panel ahead of the SkyValues, and the reference names only the object, so the
    // loader has to pick the component that implements the field's role.
    const Json scene = Json::parse(R"({"objects": [
      {"name": "Clock", "components": [{"type": "Test.Clock", "fields": {"sky": {"$ref": "Sky"}}}]},
      {"name": "Sky", "components": [{"type": "Test.Panel"}, {"type": "Test.SkyValues"}]},
      {"name": "Bare", "components": [{"type": "Test.Panel"}]}]})");
    const SceneDataResult result = SceneData::LoadScene(scene, "roles");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    const Ref<Clock> clock = FindObjectOfType<Clock>();
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->sky, GameObject::Find("Sky")->GetComponent<SkyValues>())
        << "the implementer, not the panel";
    const Json saved = SceneData::SaveScene(SceneManager::GetActiveScene());
    // Saving writes the Transform as component 0, which moves Clock from index 0 in the input to 1
    // here, and adds the component's type to the reference.
    EXPECT_EQ(saved["objects"][0]["components"][1]["fields"]["sky"],
              Json::parse(R"({"$ref": "Sky", "$component": "Test.SkyValues"})"))
        << saved.dump(2);

    const Json wrong = Json::parse(R"({"objects": [
      {"name": "Clock", "components": [{"type": "Test.Clock", "fields": {"sky": {"$ref": "Bare"}}}]},
      {"name": "Bare", "components": [{"type": "Test.Panel"}]}]})");
    EXPECT_FALSE(SceneData::LoadScene(wrong, "no sky").Ok()) << "an object without the role is an error";
}

}  // namespace
