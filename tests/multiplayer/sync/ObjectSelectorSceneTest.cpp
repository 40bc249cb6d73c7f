// Object selectors as a scene sets them: every field read from the file, the configuration connected.
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncTypes.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

// Tests here load a scene from JSON text through Load, then check scene.Ok() before they look at
// the selectors, so that a loading error is reported with its text.
class ObjectSelectorSceneTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    }

    // Loads the scene and returns the selectors of "Rules" in component order.
    std::vector<Ref<ObjectSelector>> Load(const char* text) {
        // The result is kept in the fixture because the returned selectors say nothing about
        // errors; tests read the errors and the root objects from it afterwards.
        scene = SceneData::LoadScene(Json::parse(text), "selectors.json");
        const Ref<GameObject> rules = GameObject::Find("Rules");
        // Without a "Rules" object the list is empty, so a caller's size check fails cleanly
        // instead of a null object being used.
        if (!rules) return {};
        return rules->GetComponents<ObjectSelector>();
    }

    SceneDataResult scene;
};

// The text mixes the accepted spellings on purpose. Enums appear by name ("Hierarchy") and by
// number (selfOrHierarchy 2, pairing 0), and references appear as a path alone or as a path with a
// component type. Some fields are left out so that their defaults can be checked.
constexpr const char* TwoSelectors = R"({"objects": [
    {"name": "Depot", "children": [{"name": "Bus"}]},
    {"name": "Shared", "components": [{"type": "Orvex.MP.NetworkObjectConfig",
        "fields": {"specs": {"syncPosition": true, "sendFullData": 4}}}]},
    {"name": "Rules", "components": [
        {"type": "Orvex.MP.ObjectSelector", "fields": {
            "description": "buses", "pairing": "Hierarchy", "notPairing": true,
            "selectorName": "a;;;", "selectorHierarchy": "Depot/%", "selectorComponent": "Rigidbody",
            "selectorTag": "Player", "selectorLayer": 8, "selectorGameObject": {"$ref": "Depot/Bus"},
            "selfOrHierarchy": 2, "children_pairing": "Tag", "children_notPairing": true,
            "children_selectorName": "Cab", "children_selectorHierarchy": "Depot/Bus/%",
            "children_selectorComponent": "Splines.SplineFollower", "children_selectorTag": "Respawn",
            "children_selectorLayer": 3, "overwriteAlways": true,
            "config": {"$ref": "Shared", "$component": "Orvex.MP.NetworkObjectConfig"}}},
        {"type": "Orvex.MP.ObjectSelector", "fields": {
            "active": false, "pairing": 0, "selectorName": "Bus", "includeOrExclude": "Exclude",
            "specs": {"syncRotation": true, "whoIsTheOwner": "Shared"}}}]}
]})";

TEST_F(ObjectSelectorSceneTest, EverySceneFieldIsReadFromTheFile) {
    const auto selectors = Load(TwoSelectors);
    ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    ASSERT_EQ(selectors.size(), 2u);
    const ObjectSelector& buses = *selectors[0];
    EXPECT_EQ(buses.description, "buses");
    // "active" is absent from the first selector's text, so this checks the default; the same goes
    // for includeOrExclude below.
    EXPECT_TRUE(buses.active);
    EXPECT_EQ(buses.pairing, Pairing::Hierarchy);
    EXPECT_TRUE(buses.notPairing);
    EXPECT_EQ(buses.selectorName, "a;;;");
    EXPECT_EQ(buses.selectorHierarchy, "Depot/%");
    EXPECT_EQ(buses.selectorComponent, "Rigidbody");
    EXPECT_EQ(buses.selectorTag, "Player");
    EXPECT_EQ(buses.selectorLayer, 8);
    EXPECT_EQ(buses.selectorGameObject.Get(), GameObject::Find("Depot/Bus").Get());
    EXPECT_EQ(buses.includeOrExclude, IncludeOrExclude::Include);
    // Written as the number 2 in the text.
    EXPECT_EQ(buses.selfOrHierarchy, SelfOrHierarchy::ChildrenAndGrandchildren);
    EXPECT_EQ(buses.children_pairing, PairingChildren::Tag);
    EXPECT_TRUE(buses.children_notPairing);
    EXPECT_EQ(buses.children_selectorName, "Cab");
    EXPECT_EQ(buses.children_selectorHierarchy, "Depot/Bus/%");
    EXPECT_EQ(buses.children_selectorComponent, "Splines.SplineFollower");
    EXPECT_EQ(buses.children_selectorTag, "Respawn");
    EXPECT_EQ(buses.children_selectorLayer, 3);
    EXPECT_TRUE(buses.overwriteAlways);

    const ObjectSelector& excluding = *selectors[1];
    EXPECT_FALSE(excluding.active);
    // Written as the number 0, which has to be read as a real member and not as a missing value.
    EXPECT_EQ(excluding.pairing, Pairing::Name);
    EXPECT_EQ(excluding.includeOrExclude, IncludeOrExclude::Exclude);
    // With no "config" reference the selector is not connected to other settings and answers from
    // its own specs, which the text fills directly.
    EXPECT_FALSE(excluding.config());
    EXPECT_EQ(excluding.specs->connectedSpecs(), nullptr);
    EXPECT_TRUE(excluding.specs->syncRotation());
    EXPECT_EQ(excluding.specs->whoIsTheOwner(), WhoIsTheOwner::Shared);
    // Neither field is given in the text, and loading alone leaves the list empty and the listener
    // flag off.
    EXPECT_TRUE(excluding.networkObjectList.empty());
    EXPECT_FALSE(excluding.specs_AddListener);
}

// The configured selector's settings read through the configuration's, so an edit of the shared
// configuration reaches every object the selector attaches.
TEST_F(ObjectSelectorSceneTest, ConfigFromTheSceneConnectsTheSelectorsSettings) {
    const auto selectors = Load(TwoSelectors);
    ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    ASSERT_EQ(selectors.size(), 2u);
    const Ref<NetworkObjectConfig> shared = GameObject::Find("Shared")->GetComponent<NetworkObjectConfig>();
    ASSERT_TRUE(shared);
    const ObjectSelector& buses = *selectors[0];
    EXPECT_EQ(buses.config().Get(), shared.Get());
    // Connected means sharing the same specs object, not holding equal values.
    EXPECT_EQ(buses.specs->connectedSpecs(), shared->specs);
    EXPECT_TRUE(buses.specs->syncPosition());
    // The selector's text sets no specs of its own, so the 4 can only come from "Shared".
    EXPECT_EQ(buses.specs->sendFullData(), 4);
    // Edited after loading: a copy taken at load time would still answer true on the next line.
    shared->specs->syncPosition(false);
    EXPECT_FALSE(buses.specs->syncPosition());
}

// A saved scene reads back to the same selectors, configuration connection included.
TEST_F(ObjectSelectorSceneTest, SavedSelectorsLoadBackUnchanged) {
    Load(TwoSelectors);
    ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    // The scene has to be saved while its objects still exist, as the next step destroys them.
    const Json saved = SceneData::SaveScene(SceneManager::GetActiveScene());
    // The first set must be gone before the second load. Otherwise Find could return an old object
    // and the checks would pass without reading the saved text, which is why the assert below
    // confirms it.
    for (const Ref<GameObject>& root : scene.roots) GameObject::DestroyImmediate(root);
    ASSERT_FALSE(GameObject::Find("Rules"));

    scene = SceneData::LoadScene(saved, "saved.json");
    ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    const auto selectors = GameObject::Find("Rules")->GetComponents<ObjectSelector>();
    ASSERT_EQ(selectors.size(), 2u);
    EXPECT_EQ(selectors[0]->selfOrHierarchy, SelfOrHierarchy::ChildrenAndGrandchildren);
    EXPECT_EQ(selectors[0]->selectorGameObject.Get(), GameObject::Find("Depot/Bus").Get());
    // Looked up again because the earlier config was destroyed with its root. The reloaded
    // selector has to be connected to this new one.
    const Ref<NetworkObjectConfig> shared = GameObject::Find("Shared")->GetComponent<NetworkObjectConfig>();
    EXPECT_EQ(selectors[0]->specs->connectedSpecs(), shared->specs);
    EXPECT_EQ(selectors[1]->includeOrExclude, IncludeOrExclude::Exclude);
    EXPECT_TRUE(selectors[1]->specs->syncRotation());
}

TEST_F(ObjectSelectorSceneTest, AnUnknownEnumMemberIsReportedWithItsPlace) {
    // One enum gets a number without a member and the other an unknown name. Two errors are
    // expected, so loading must carry on past the first bad field.
    Load(R"({"objects": [{"name": "Rules", "components": [
        {"type": "Orvex.MP.ObjectSelector", "fields": {"pairing": 9, "includeOrExclude": "Maybe"}}]}]})");
    EXPECT_EQ(scene.errors.size(), 2u) << scene.ErrorText();
}

}  // namespace
