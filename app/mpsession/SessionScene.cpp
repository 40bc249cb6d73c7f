#include "app/mpsession/SessionScene.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneData.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

using namespace Orvex::MP;

namespace {

// How long a creation request waits before the retry gives it a pass of its own.
constexpr std::int64_t RetryAfterSeconds = 4;

}  // namespace

Result<SessionScene> SessionScene::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return Result<SessionScene>::Failure("cannot read the scene file " + name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<SessionScene>::Failure("cannot read the scene file " + name);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) return Result<SessionScene>::Failure(name + " is not JSON");
    const SceneDataResult loaded = SceneData::LoadScene(document, name);
    if (!loaded.Ok()) {
        for (const Ref<GameObject>& root : loaded.roots) Object::DestroyImmediate(root);
        return Result<SessionScene>::Failure(name + " is not a scene: " + loaded.ErrorText());
    }
    SessionScene scene;
    // The first active one in load order, as the networked objects look it up.
    scene.library = FindObjectOfType<MultiPlayer>();
    if (!scene.library) scene.library = GameObject::Create("MultiPlayer")->AddComponent<MultiPlayer>();
    return Result<SessionScene>::Success(std::move(scene));
}

void SessionScene::Attach(std::int32_t syncSceneMs) {
    MultiPlayer* mp = library.Get();
    if (mp == nullptr) return;
    layer = std::make_shared<SyncLayer>(library);
    layer->multiplayerObjectSelectors = FindObjectsByTypeHierarchySorted<ObjectSelector>(
        FindObjectsInactive::Include, FindObjectsSortMode::InstanceID);
    mp->syncSceneMs = syncSceneMs;
    mp->AttachSync(layer);
    layer->ReapplySettings();
}

void SessionScene::RetryPendingRequests() {
    MultiPlayer* mp = library.Get();
    if (mp == nullptr || !layer || !mp->networkInfo.playerReady) return;
    const std::int64_t now = MultiPlayer::GetTime();
    // Copied first, in registration order: a pass changes the registry.
    std::vector<Ref<GameObject>> waiting;
    for (const auto& [id, object] : layer->instanceList) {
        const auto requested = layer->instanceList_CreateRequestTime.find(id);
        if (requested != layer->instanceList_CreateRequestTime.end() &&
            now - requested->second > RetryAfterSeconds)
            waiting.push_back(object);
    }
    for (const Ref<GameObject>& object : waiting) {
        if (object) layer->SyncScene(object);
    }
}
