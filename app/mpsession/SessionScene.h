#pragma once
#include "engine/core/Result.h"
#include "engine/scene/Ref.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class GameObject;

namespace Orvex::MP {
class MultiPlayer;
class SyncLayer;
}  // namespace Orvex::MP

// A scene file that mpsession runs headless, so the real scene passes register its networked
// objects with the session server: the library component they find and the object synchronisation
// attached to it with the scene's selectors.
class SessionScene {
public:
    // Loads the file into the current engine. Fails with the reason when the file cannot be read, is
    // not JSON or is not a scene; nothing of it then stays loaded.
    static Result<SessionScene> Load(const std::filesystem::path& file);

    // The library component the scene's networked objects find: the scene's own when it has an
    // active one, else a new one of the tool's.
    Ref<Orvex::MP::MultiPlayer> Library() const { return library; }
    const std::shared_ptr<Orvex::MP::SyncLayer>& Layer() const { return layer; }

    // Attaches the synchronisation layer with every selector of the scene in hierarchy-path order
    // (equal paths in creation order) and applies its settings, with the scene timer's period.
    void Attach(std::int32_t syncSceneMs);

    // Every registered object whose creation request has waited more than 4 s gets a pass of its own,
    // as the routine timer does for pending registrations: a request left unanswered for 10 s is
    // dropped there, and the next scene pass makes it again. Call it about once a second.
    void RetryPendingRequests();

private:
    Ref<Orvex::MP::MultiPlayer> library;
    std::shared_ptr<Orvex::MP::SyncLayer> layer;
};
