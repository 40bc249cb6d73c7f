/*
 * Builds the scene side of a session from a JSON scene file. Load reads the file, creates its
 * objects and picks the library component, making one when the scene has none active. Attach then
 * creates the synchronisation layer for that component, fills its selector list and applies its
 * settings. RetryPendingRequests works on that layer and does nothing until Attach has made it.
 */
#include "app/mpsession/SessionScene.h"

#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneData.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/MultiPlayerSyncLink.h"
#include "multiplayer/sync/ObjectSelector.h"
#include "multiplayer/sync/SyncLayer.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

using namespace Orvex::MP;

Result<SessionScene> SessionScene::Load(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    // Opening alone is no sufficient test, since on some platforms a directory opens as a stream.
    // The error code overload keeps a failed lookup from throwing.
    if (!std::filesystem::is_regular_file(file, error))
        return Result<SessionScene>::Failure("cannot read the scene file " + name);
    std::ifstream in(file, std::ios::binary);
    if (!in) return Result<SessionScene>::Failure("cannot read the scene file " + name);
    const nlohmann::json document = nlohmann::json::parse(in, nullptr, false);
    if (document.is_discarded()) return Result<SessionScene>::Failure(name + " is not JSON");
    const SceneDataResult loaded = SceneData::LoadScene(document, name);
    if (!loaded.Ok()) {
        // A failed load may have created some roots already; they are destroyed at once, so the
        // engine holds nothing of the file when the error is returned.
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
    // The scene's link carries the game's list; a scene without one runs every selector it has.
    if (const Ref<MultiPlayerSyncLink> link = FindObjectOfType<MultiPlayerSyncLink>()) {
        layer->multiplayerObjectSelectors = link->multiplayerObjectSelectors;
    } else {
        layer->multiplayerObjectSelectors = FindObjectsByTypeHierarchySorted<ObjectSelector>(
            FindObjectsInactive::Include, FindObjectsSortMode::InstanceID);
    }
    // The period and the selector list are in place before the layer is attached and its settings
    // are applied, so both steps work with the final values.
    mp->syncSceneMs = syncSceneMs;
    mp->AttachSync(layer);
    layer->ReapplySettings();
}

void SessionScene::RetryPendingRequests() {
    if (layer) layer->RegisterWaitingObjects();
}
