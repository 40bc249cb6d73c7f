#include "engine/assets/SceneFiles.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneData.h"
#include "engine/store/Folders.h"

bool SceneFiles::Build(const std::string& name, Scene into) {
    // A scene name is a plain file name: no folders, no way out of the scenes folder.
    if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." || name == ".." ||
        name.find('\0') != std::string::npos) {
        Log::Error("SceneFiles", "\"" + name + "\" is not a scene name");
        return false;
    }
    const auto file = Folders::Assets() / "scenes" / (name + ".json");
    if (!std::filesystem::is_regular_file(file)) return false;
    const auto document = SceneData::ReadFile(file);
    if (!document) return false;
    (void)into;  // the SceneManager's construction scope aims the new objects at it
    const SceneDataResult result = SceneData::LoadScene(*document, name + ".json");
    Log::Info("SceneFiles",
              "loaded scene \"" + name + "\": " + std::to_string(result.roots.size()) + " root objects" +
                  (result.Ok() ? std::string() : ", " + std::to_string(result.errors.size()) + " errors"));
    return true;
}
