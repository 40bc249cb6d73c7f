// The link that attaches the object synchronisation, with the scene's tables, to the library component.
#include "multiplayer/sync/MultiPlayerSyncLink.h"

#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/sync/SyncTypes.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace Orvex::MP;

namespace {

// Registers the transport and sync types by name, so that the scene text in the first test can
// refer to MultiPlayer, ObjectSelector and the link.
class MultiPlayerSyncLinkTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
        TypeRegistry::Global().Use(RegisterMultiPlayerSyncTypes);
    }
};

// The library object as a scene sets it up: two selectors, two templates of one name, an asset
// entry and a remote asset on the link beside the MultiPlayer.
constexpr const char* LinkedScene = R"({"objects": [
    {"name": "Templates", "children": [{"name": "Trailer", "id": "first"}, {"name": "Trailer", "id": "second"}]},
    {"name": "Rules", "components": [{"type": "Orvex.MP.ObjectSelector", "fields": {"selectorName": "Bus"}},
                                     {"type": "Orvex.MP.ObjectSelector", "fields": {"includeOrExclude": "Exclude"}}]},
    {"name": "MultiPlayer", "components": [{"type": "Orvex.MP.MultiPlayer"},
        {"type": "Orvex.MP.MultiPlayerSyncLink", "fields": {
            "multiplayerObjectSelectors": [{"$ref": "Rules", "$component": "Orvex.MP.ObjectSelector", "$index": 1},
                                           {"$ref": "Rules", "$component": "Orvex.MP.ObjectSelector"}],
            "dynamicMultiplayerLocalGameObjects": [
                {"Key": {"$id": "second"}, "Value": {"type": "Prefab", "path": "Trailers/Second", "createAlyways": true}},
                {"Key": {"$id": "first"}, "Value": {"type": "SceneObject", "path": "Trailers/First"}}],
            "dynamicMultiplayerLocalAssetReferenceGameObjects": [
                {"Key": {"guid": "0c5e"}, "Value": {"path": "Trucks/Rental", "createIfManager": true}}],
            "dynamicMultiplayerRemoteAssets": [{"assetType": "OrvexMod", "url": "https://mods.example/a.zip"}]}}]}
]})";

// Covers the whole way from scene text to a working layer: the scene fills the link's tables, one
// frame lets the link find the MultiPlayer beside it, and the new layer must then hold the same
// entries in the same order.
TEST_F(MultiPlayerSyncLinkTest, AttachesOneLayerHoldingTheScenesTablesInOrder) {
    const SceneDataResult scene = SceneData::LoadScene(Json::parse(LinkedScene), "linked.json");
    ASSERT_TRUE(scene.Ok()) << scene.ErrorText();
    const Ref<GameObject> holder = GameObject::Find("MultiPlayer");
    const Ref<MultiPlayer> mp = holder->GetComponent<MultiPlayer>();
    const Ref<MultiPlayerSyncLink> link = holder->GetComponent<MultiPlayerSyncLink>();
    Frame();

    ASSERT_TRUE(link->layer());
    // The cast brings both sides to the same pointer type. The comparison is by identity, so an
    // equal but separate layer would fail.
    EXPECT_EQ(mp->sync(), std::static_pointer_cast<MultiPlayerSync>(link->layer()));
    EXPECT_FALSE(link->enabled()) << "done: it stops looking";
    // Owning the layer here keeps the reference below valid and preserves the pointer for the
    // comparison after the later frames.
    const std::shared_ptr<SyncLayer> attached = link->layer();
    const SyncLayer& layer = *attached;
    // These come in component order: index 0 is the Bus selector and index 1 the excluding one.
    // The link lists $index 1 first, so the two orders are opposite and a mix-up shows.
    const auto selectors = GameObject::Find("Rules")->GetComponents<ObjectSelector>();
    ASSERT_EQ(layer.multiplayerObjectSelectors.size(), 2u);
    EXPECT_EQ(layer.multiplayerObjectSelectors[0].Get(), selectors[1].Get())
        << "list order, not component order";
    EXPECT_EQ(layer.multiplayerObjectSelectors[1].Get(), selectors[0].Get());
    EXPECT_TRUE(selectors[0]->specs_AddListener) << "the settings refresh ran and subscribed the selectors";

    const auto templates = GameObject::Find("Templates")->transform();
    ASSERT_EQ(layer.dynamicMultiplayerLocalGameObjects.size(), 2u);
    // Both templates are called Trailer, so a lookup by name could not tell them apart. The first
    // entry's key is the id second, which belongs to the child at index 1.
    EXPECT_EQ(layer.dynamicMultiplayerLocalGameObjects[0].first.Get(),
              templates->GetChild(1)->gameObject().Get());
    EXPECT_EQ(layer.dynamicMultiplayerLocalGameObjects[0].second.path, "Trailers/Second");
    EXPECT_EQ(layer.dynamicMultiplayerLocalGameObjects[0].second.type, NetworkGameObjectTypeLocal::Prefab);
    EXPECT_TRUE(layer.dynamicMultiplayerLocalGameObjects[0].second.createAlyways);
    EXPECT_EQ(layer.dynamicMultiplayerLocalGameObjects[1].second.path, "Trailers/First");
    ASSERT_EQ(layer.dynamicMultiplayerLocalAssetReferenceGameObjects.size(), 1u);
    // Stops the test if the asset reference is empty, since the next line dereferences it.
    ASSERT_TRUE(layer.dynamicMultiplayerLocalAssetReferenceGameObjects[0].first);
    EXPECT_EQ(layer.dynamicMultiplayerLocalAssetReferenceGameObjects[0].first->AssetGUID(), "0c5e");
    EXPECT_TRUE(layer.dynamicMultiplayerLocalAssetReferenceGameObjects[0].second.createIfManager);
    ASSERT_EQ(layer.dynamicMultiplayerRemoteAssets.size(), 1u);
    EXPECT_EQ(layer.dynamicMultiplayerRemoteAssets[0].assetType, NetworkGameObjectTypeRemote::OrvexMod);

    // Once: later seconds, even with the link enabled again, keep the same layer.
    link->SetEnabled(true);
    // 120 frames of 0.02 s make 2.4 s, long enough for more than two of the link's once-a-second
    // looks.
    for (int i = 0; i < 120; ++i) Frame(0.02f);
    EXPECT_EQ(mp->sync(), std::static_pointer_cast<MultiPlayerSync>(attached));
}

// A layer attached beforehand takes precedence. The link still finds and remembers the component
// and then disables itself, but it creates no layer and leaves the existing one's tables alone.
TEST_F(MultiPlayerSyncLinkTest, AComponentWithItsOwnLayerIsLeftAsItIs) {
    const Ref<GameObject> object = GameObject::Create("Multiplayer");
    const Ref<MultiPlayer> mp = object->AddComponent<MultiPlayer>();
    // Attached before the link is added, so the link meets a component that already has its layer.
    const auto own = std::make_shared<SyncLayer>(mp);
    mp->AttachSync(own);
    const Ref<MultiPlayerSyncLink> link = object->AddComponent<MultiPlayerSyncLink>();
    // Gives the link an entry of its own; otherwise the empty list checked below would prove
    // nothing.
    link->multiplayerObjectSelectors.push_back(object->AddComponent<ObjectSelector>());
    Frame();
    EXPECT_EQ(mp->sync(), std::static_pointer_cast<MultiPlayerSync>(own));
    EXPECT_TRUE(own->multiplayerObjectSelectors.empty());
    EXPECT_FALSE(link->layer());
    EXPECT_EQ(link->multiPlayer(), mp);
    EXPECT_FALSE(link->enabled());
}

// Finding nothing is not an error: the link stays enabled and keeps looking. Its interval delays
// the attachment, which the test bounds from both sides.
TEST_F(MultiPlayerSyncLinkTest, FindsAComponentThatAppearsLaterWithinASecond) {
    const Ref<MultiPlayerSyncLink> link =
        GameObject::Create("Sync Link")->AddComponent<MultiPlayerSyncLink>();
    // Uses up the first look while no MultiPlayer exists, so the next one is due about a second
    // later.
    Frame();
    EXPECT_FALSE(link->layer()) << "offline: no component, nothing attached";
    EXPECT_TRUE(link->enabled());

    const Ref<MultiPlayer> mp = GameObject::Create("Multiplayer")->AddComponent<MultiPlayer>();
    // 0.02 s after that look the interval has not passed, so the new component must still be
    // without a layer.
    Frame(0.02f);
    EXPECT_FALSE(mp->sync()) << "looks once a second, not every frame";
    // At most 60 frames of 0.02 s, or 1.2 s, which leaves some room beyond the one second
    // interval. The loop ends as soon as the layer is there, and the assertion after it catches
    // the case where it never came.
    for (int i = 0; i < 60 && !link->layer(); ++i) Frame(0.02f);
    ASSERT_TRUE(link->layer()) << "found within about a second";
    EXPECT_EQ(mp->sync(), std::static_pointer_cast<MultiPlayerSync>(link->layer()));
    EXPECT_FALSE(link->enabled());
}

}  // namespace
