/*
 * Brings the engine to a running "World" in a fixed order: reset, optional window, catalogue,
 * seed, the caller's hook, load, one frame. Success is judged by the active scene's name after
 * that frame.
 */
#include "app/toolkit/WorldScene.h"

#include <filesystem>

#include "engine/assets/AssetCatalog.h"
#include "engine/core/Random.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"

Result<void> LoadWorldScene(const WorldSceneStart& start, const std::function<void()>& beforeLoad) {
    Engine::Reset();
    if (start.window) {
        DesktopBackend::Options backend;
        backend.sound = false;
        if (!start.screenshot.empty()) backend.screenshot = std::filesystem::path(start.screenshot);
        DesktopBackend::Start(backend);
    }
    AssetCatalog::Load(Folders::Assets() / "catalog.json");
    Random::InitState(start.seed);
    // Runs after the seeding, so a hook that seeds the engine's generator itself overrides
    // start.seed.
    if (beforeLoad) beforeLoad();
    SceneManager::LoadScene("World");
    Engine::Tick(start.frameSeconds);
    if (SceneManager::GetActiveScene().name() != "World")
        return Result<void>::Failure("the scene \"World\" did not load");
    return Result<void>::Success();
}
