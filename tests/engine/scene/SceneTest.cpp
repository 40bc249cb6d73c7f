/*
 * Checks how SceneManager loads, activates and unloads scenes. The fixture installs a source that
 * builds two small scenes, and that source, the probes and the scene callbacks write to one shared
 * trace. A test requests a load, calls Frame() to let it happen, then inspects the trace, the
 * handles or the objects still found.
 */
#include <gtest/gtest.h>

#include "engine/scene/Find.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTestSupport.h"

namespace {
class Scenes : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::SetSceneSource([this](const std::string& name, Scene into) {
            // Returning false refuses the name before anything is built or counted.
            if (name != "Start" && name != "World") return false;
            EXPECT_EQ(into.name(), name);
            EXPECT_FALSE(into.isLoaded()) << "the scene is loaded only once its content exists";
            ++built;
            auto root = GameObject::Create(name + "Root");
            // The child gets its probe before the root does, so a trace with the root first shows
            // that Awake follows the hierarchy, not the order of AddComponent.
            GameObject::Create(name + "Child", root->transform())->AddComponent<QuietProbe>();
            root->AddComponent<QuietProbe>();
            Trace().push_back("built " + name);
            return true;
        });
        loadedId = SceneManager::sceneLoaded +=
            [](Scene s, LoadSceneMode) { Trace().push_back("loaded " + s.name()); };
        changedId = SceneManager::activeSceneChanged +=
            [](Scene from, Scene to) { Trace().push_back("active " + from.name() + " -> " + to.name()); };
    }
    void TearDown() override {
        // The source captures this fixture, so it is dropped before the fixture goes away.
        SceneManager::SetSceneSource(nullptr);
        EngineTest::TearDown();
    }
    int built = 0;
    std::uint64_t loadedId = 0, changedId = 0;
};
}  // namespace

TEST_F(Scenes, LoadActsNextFrameAndDestroysTheOldSceneBeforeTheNewOneAwakes) {
    SceneManager::LoadScene("Start");
    EXPECT_EQ(built, 0) << "LoadScene waits for the next frame";
    Frame();
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Start");
    auto keeper = GameObject::Create("Keeper");
    keeper->AddComponent<QuietProbe>();
    Object::DontDestroyOnLoad(keeper);
    Frame();
    // Drops the entries from before the switch to World.
    Trace().clear();

    SceneManager::LoadScene("World");
    Frame();
    // World is built while the old scene still lives, then the old objects are torn down, and only
    // then do the new ones awake. Both callbacks come after OnEnable but before the Start steps.
    // Keeper has a probe too, so its absence here shows that the switch leaves it alone.
    const std::vector<std::string> expected{
        "built World",          "StartRoot.OnDisable",   "StartChild.OnDisable", "StartRoot.OnDestroy",
        "StartChild.OnDestroy", "WorldRoot.Awake",       "WorldRoot.OnEnable",   "WorldChild.Awake",
        "WorldChild.OnEnable",  "active Start -> World", "loaded World",         "WorldRoot.Start",
        "WorldChild.Start",
    };
    EXPECT_EQ(Trace(), expected);
    EXPECT_TRUE(keeper) << "keep-alive objects survive";
    EXPECT_EQ(keeper->scene().name(), "DontDestroyOnLoad");
    EXPECT_FALSE(GameObject::Find("StartRoot"));
    EXPECT_TRUE(GameObject::Find("Keeper"));
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
}

TEST_F(Scenes, UnknownSceneOrMissingSourceLogsAndKeepsTheCurrentScene) {
    SceneManager::LoadScene("Start");
    Frame();
    const Scene start = SceneManager::GetActiveScene();
    SceneManager::LoadScene("Nowhere");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene(), start);
    EXPECT_TRUE(GameObject::Find("StartRoot"));
    EXPECT_EQ(errors.size(), 1u);

    SceneManager::SetSceneSource(nullptr);
    // The fixture's source accepts this name, so only its removal makes the load fail. Errors add
    // up over the test, hence two.
    SceneManager::LoadScene("World");
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene(), start);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(Scenes, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
    SceneManager::LoadScene("Start");
    Frame();
    SceneManager::LoadScene("World", LoadSceneMode::Additive);
    Frame();
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Start");
    EXPECT_TRUE(GameObject::Find("StartRoot"));
    EXPECT_TRUE(GameObject::Find("WorldRoot"));
    // Root and child carry one probe each, in two scenes: 2 x 2 = 4.
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 4u);
    EXPECT_EQ(FindObjectOfType<Probe>()->name(), "StartRoot") << "first in load order";
}

TEST_F(Scenes, SceneHandlesKnowNameIndexAndRoots) {
    SceneManager::SetBuildList({"Start", "World"});
    const Scene extra = SceneManager::CreateScene("Extra");
    EXPECT_TRUE(extra.isLoaded());
    EXPECT_EQ(extra.buildIndex(), -1);
    EXPECT_FALSE(SceneManager::CreateScene("Extra").IsValid()) << "names are unique";
    // New objects go to the active scene, so Extra must be active before InExtra is created.
    ASSERT_TRUE(SceneManager::SetActiveScene(extra));
    auto go = GameObject::Create("InExtra");
    EXPECT_EQ(go->scene(), extra);
    EXPECT_EQ(extra.rootCount(), 1u);

    SceneManager::LoadScene(1);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_FALSE(extra.IsValid()) << "a single load unloads the other scenes";
    EXPECT_FALSE(go);
    SceneManager::SetBuildList({});
}
