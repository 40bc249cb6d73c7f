#include "engine/scene/GameObject.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "tests/multiplayer/transport/DataStoreTestSupport.h"

#include <nlohmann/json.hpp>

using namespace Orvex::MP;
using namespace Orvex::MP::Testing;
using Json = nlohmann::json;

namespace {

// The component's start step gives each codec a store of its own and the web hooks, whose requests
// go out through the library's queue, drained by the component's frame step.
TEST_F(DataStoreTest, TheComponentsCodecsUploadThroughTheirOwnStores) {
    MainThreadQueue::SetMainThreadId(0);  // the component's creation step sets it
    TypeRegistry::Global().Use(RegisterMultiPlayerTransportTypes);
    // The limit of 300 bytes is half the 600-character text sent below, so that text is too big
    // for the normal route.
    const Json scene = {
        {"objects",
         Json::array({{{"name", "Multiplayer"},
                       {"components", Json::array({{{"type", "Orvex.MP.MultiPlayer"},
                                                    {"fields", {{"bigPackageByteLength", 300}}}}})}}})}};
    const SceneDataResult loaded = SceneData::LoadScene(scene, "multiplayer.json");
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    const Ref<MultiPlayer> mp = loaded.roots[0]->GetComponent<MultiPlayer>();
    Engine::Tick(0.016f);
    ASSERT_TRUE(mp);

    NetworkPackage& tcp = *mp->tcpNetworkPackage;
    // The cast gives null for any other kind of store, which the check below turns into a clear
    // failure.
    const auto tcpStore = std::dynamic_pointer_cast<BasicDataStore>(tcp.DataStore);
    const auto udpStore = std::dynamic_pointer_cast<BasicDataStore>(mp->udpNetworkPackage->DataStore);
    ASSERT_TRUE(tcpStore && udpStore);
    EXPECT_NE(tcpStore, udpStore);

    DataStoreStandIn standIn(0, TestCertificates::Leaf::Localhost);
    tcp.DataStoreUrl = standIn.BaseUrl();
    int sent = 0;
    tcp.SendThePackageQuickly = [&] {
        // Only packets that hold commands are counted; empty ones are still finished and reopened
        // so the codec stays ready for the next command.
        if (tcp.CommandCount() > 0) ++sent;
        tcp.CommandFinish(false);
        tcp.CommandBegin();
    };
    tcp.CommandAdd("Big", 5, std::string(600, 'z'));
    tcp.SendThePackageQuickly();
    ASSERT_TRUE(RunFramesUntil([&] { return sent == 2; })) << "the notice never left";
    EXPECT_EQ(standIn.Uploads(), 1);
    EXPECT_TRUE(tcpStore->dataStoreCache[0].empty());
    EXPECT_EQ(udpStore->dataStoreIndex, 0) << "the other codec's batches are its own";
}

}  // namespace
