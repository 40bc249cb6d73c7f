/*
 * Runs modpack's export and import against a scene loaded without a window. Both check their
 * options first, then call LoadScene, which resets the engine, registers the types, loads the
 * scene and hands back its ModSerialization. The work is done by that serializer, and a LogEcho
 * forwards its log lines to the streams meanwhile. Import also compares the serializer's
 * dictionaries before and after to report what was made and what was reused. Both return 0 when
 * done, 1 when the work failed and 2 for bad arguments.
 */
#include "app/modpack/ModPackScene.h"

#include "app/toolkit/NumberOption.h"
#include "mods/ModFiles.h"
#include "mods/ModSerialization.h"
#include "mods/RegisterModsTypes.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/store/AtomicFile.h"
#include "engine/ui/TextMetrics.h"

#include <filesystem>
#include <optional>

namespace Orvex {

namespace {

// Loads the scene file fresh and gives its mod serializer, or nothing after saying why.
Ref<ModSerialization> LoadScene(const std::string& file, std::ostream& err) {
    Engine::Reset();
    // Scenes name materials and textures of the resources by path: the asset layer resolves the
    // references, the render loaders read ".mat" and image files.
    AssetSystem::Install();
    RegisterRenderAssetLoaders();
    TypeRegistry& registry = TypeRegistry::Global();
    // The registrations come before the scene is loaded, so that its component types are known
    // when the objects are built.
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterRenderTypes);
    registry.Use(Physics::RegisterPhysicsTypes);
    registry.Use(RegisterModsTypes);
    // An unreadable file and a readable one that fails to load are told apart: only the second has
    // an error text of its own to print.
    const std::optional<Json> document = SceneData::ReadFile(file);
    if (!document) {
        err << "modpack: " << file << " is not a readable scene file\n";
        return {};
    }
    const SceneDataResult loaded = SceneData::LoadScene(*document, file);
    if (!loaded.Ok()) {
        err << "modpack: " << loaded.ErrorText(file) << "\n";
        return {};
    }
    // One frame of no time: the components start, and no physics step moves a body before export.
    Engine::Tick(0.0f);
    // Looked up after the frame above, once the components have started. An empty reference goes
    // back with the message already printed, so callers only return 1.
    Ref<ModSerialization> serializer = ModSerialization::Instance();
    if (!serializer) err << "modpack: " << file << " has no Orvex.ModSerialization\n";
    return serializer;
}

// Prints the serializer's log lines while alive, as plain text (the game's log colours them).
class LogEcho {
public:
    // The listener keeps references to both streams, so they must outlive this object. Plain log
    // lines go to out, every other log type to err.
    LogEcho(std::ostream& out, std::ostream& err) {
        id = Debug::AddListener([&out, &err](const std::string& text, const std::string&, LogType type) {
            (type == LogType::Log ? out : err) << TextMetrics::StripRichText(text) << "\n";
        });
    }
    ~LogEcho() { Debug::RemoveListener(id); }
    // A copy would hold the same id, and the first of the two to be destroyed would remove the
    // listener under the other.
    LogEcho(const LogEcho&) = delete;
    LogEcho& operator=(const LogEcho&) = delete;

private:
    int id = 0;
};

}  // namespace

// The options are read before the scene is loaded, so a mistyped one ends with 2 without that
// work. A "--name" with no value after it falls into the unknown option branch.
int ModPackScene::Export(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 3) {
        err << "usage: modpack export SCENE.json OUT.qmod [--name N]\n";
        return 2;
    }
    std::string name;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        if (arguments[i] == "--name" && i + 1 < arguments.size()) {
            name = arguments[++i];
        } else {
            err << "modpack: unknown option " << arguments[i] << "\n";
            return 2;
        }
    }
    Ref<ModSerialization> serializer = LoadScene(arguments[1], err);
    if (!serializer) return 1;
    // Made after LoadScene, so only lines logged during the export are echoed, not those from
    // loading the scene.
    LogEcho echo(out, err);
    Result<std::string> done = serializer->ModSerializer(name, arguments[2]);
    return done ? 0 : 1;
}

// Works in a fixed order: options, folder check, scene load, counts before, the import rounds, the
// report, then unload and save if asked. An import that fails returns 1 at once, so no report is
// printed and nothing is unloaded or saved.
int ModPackScene::Import(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() < 3) {
        err << "usage: modpack import IN.qmod|FOLDER SCENE.json [--type T] [--times N] [--unload] [--save "
               "OUT.json]\n";
        return 2;
    }
    // Left empty without --type, and passed on that way to the serializer.
    std::optional<ModType> type;
    int times = 1;
    bool unload = false;
    std::string save;
    for (std::size_t i = 3; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--type" && i + 1 < arguments.size()) {
            type = ParseModType(arguments[++i]);
            if (!type) {
                err << "modpack: --type takes Vehicle, Trailer, TrafficVehicle, TrafficTrailer or Map\n";
                return 2;
            }
        } else if (option == "--times" && i + 1 < arguments.size()) {
            // The range of 1 to 1000 also keeps the later cast to int from losing anything.
            const auto parsed = NumberOption::Whole(option, arguments[++i], 1, 1000);
            if (!parsed) {
                err << "modpack: " << parsed.Error() << "\n";
                return 2;
            }
            times = static_cast<int>(parsed.Value());
        } else if (option == "--unload") {
            unload = true;
        } else if (option == "--save" && i + 1 < arguments.size()) {
            save = arguments[++i];
        } else {
            err << "modpack: unknown option " << option << "\n";
            return 2;
        }
    }
    std::error_code ignored;
    // With the error code a path that cannot be examined gives false instead of throwing; it is
    // then treated as a single file, and the import decides.
    const bool folder = std::filesystem::is_directory(arguments[1], ignored);
    // Without this test an empty folder would import nothing, report zeros and still return 0.
    if (folder && ModFiles::FindAll(arguments[1]).empty()) {
        err << "modpack: no mod file found in " << arguments[1] << "\n";
        return 1;
    }
    Ref<ModSerialization> serializer = LoadScene(arguments[2], err);
    if (!serializer) return 1;
    // Taken after the scene is loaded and before the first import, so the scene's own entries are
    // not counted as made by the mods.
    const std::size_t materialsBefore = serializer->materialDictionary().Count();
    const std::size_t texturesBefore = serializer->textureDictionary().Count();
    const std::size_t physicBefore = serializer->physicMaterialDictionary().Count();
    std::size_t materialsNamed = 0, texturesNamed = 0, physicNamed = 0;
    int objects = 0, components = 0, meshes = 0;
    {
        // The echo lives only inside this block, so what is logged by the unload and save further
        // down is not printed.
        LogEcho echo(out, err);
        // What one imported file made: its objects and meshes, and the records it named.
        const auto tally = [&](std::size_t loadedBefore) {
            // Starts at the length the list had before the import, so only entries added by this
            // file are counted.
            for (std::size_t i = loadedBefore; i < serializer->loadedObjects.size(); ++i) {
                const LoadedObjectReference& loaded = serializer->loadedObjects[i];
                meshes += static_cast<int>(loaded.meshes.size());
                for (const Ref<GameObject>& root : loaded.gameObjects) {
                    // The root is not among its children, so it is added by the 1: a root for
                    // which CountChildren gives 3 adds 4 objects.
                    if (root) objects += 1 + ModSerialization::CountChildren(*root);
                }
            }
            // The serializer holds one file's records at a time. If the import added no loaded
            // object, they may belong to an earlier file, and counting them would count that file
            // twice.
            if (serializer->loadedObjects.size() > loadedBefore && serializer->modDataSerialized) {
                const ModMain& file = *serializer->modDataSerialized;
                materialsNamed += file.materials.size();
                texturesNamed += file.textures.size();
                physicNamed += file.physicMaterials.size();
                // Walks the tree of records with a stack of lists instead of recursion. An object
                // with 2 components and one child with 3 adds 2, pushes the child's list, then
                // adds 3, for 5 in all. The pointers stay valid because the records are not
                // changed during the walk.
                std::vector<const std::vector<ModObject>*> pending{&file.objects};
                while (!pending.empty()) {
                    const auto* list = pending.back();
                    pending.pop_back();
                    for (const ModObject& record : *list) {
                        components += static_cast<int>(record.serializedComponents.size());
                        pending.push_back(&record.children);
                    }
                }
            }
        };
        for (int round = 0; round < times; ++round) {
            if (!folder) {
                const std::size_t loadedBefore = serializer->loadedObjects.size();
                if (!serializer->ModDeserializer(arguments[1], {}, type)) return 1;
                tally(loadedBefore);
                continue;
            }
            // A folder is imported one file at a time, as the serializer's folder import does, so that
            // each file is counted: the serializer keeps only the last file's records.
            serializer->filePath = arguments[1];
            for (const std::filesystem::path& file : ModFiles::FindAll(arguments[1])) {
                ModTextResult text = ModFiles::ReadText(file);
                if (!text) {
                    Log::Error("ModSerialization", "{0}: {1}", file.string(), text.error);
                    return 1;
                }
                // Read again for each file; a value taken once before the loop would make tally
                // count the earlier files again.
                const std::size_t loadedBefore = serializer->loadedObjects.size();
                if (!serializer->ImportText(text.text, file.string(), {}, type, true)) return 1;
                tally(loadedBefore);
            }
        }
    }
    // Made is the growth of the dictionary, named is the sum over all files and rounds, and reused
    // is the difference. A file naming 2 materials, imported 3 times, names 6; if only the first
    // round adds them, the report says 2 (4 reused).
    const std::size_t materialsMade = serializer->materialDictionary().Count() - materialsBefore;
    const std::size_t texturesMade = serializer->textureDictionary().Count() - texturesBefore;
    const std::size_t physicMade = serializer->physicMaterialDictionary().Count() - physicBefore;
    out << "objects " << objects << ", components " << components << ", meshes " << meshes << ", materials "
        << materialsMade << " (" << materialsNamed - materialsMade << " reused), textures " << texturesMade
        << " (" << texturesNamed - texturesMade << " reused), physic materials " << physicMade << " ("
        << physicNamed - physicMade << " reused)\n";
    if (unload) {
        // One frame runs after the unload, so a save that follows writes the scene as that frame
        // left it.
        serializer->UnloadMods();
        Engine::Tick(0.02f);
        out << "unloaded\n";
    }
    if (!save.empty()) {
        // Comes last, so the file holds the scene with the imported mods, or what remains of it
        // after --unload.
        const Json scene = SceneData::SaveScene(SceneManager::GetActiveScene());
        if (!AtomicFile::Write(save, scene.dump(2) + "\n")) {
            err << "modpack: cannot write " << save << "\n";
            return 1;
        }
        out << "saved " << save << "\n";
    }
    return 0;
}

}  // namespace Orvex
