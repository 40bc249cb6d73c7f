#pragma once
#include "mods/GameKey.h"
#include "mods/LoadedObjectReference.h"
#include "mods/MaterialData.h"
#include "mods/ModMain.h"
#include "mods/ModObjectModuleData.h"
#include "mods/ModRegistries.h"
#include "mods/ModType.h"
#include "mods/PhysicMaterialData.h"
#include "mods/SerializationData.h"
#include "mods/SerializerSettings.h"

#include "engine/core/Result.h"
#include "engine/scene/Behaviour.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Cubemap;
class GameObject;
class Object;
class Transform;
template <class T>
class TypeBuilder;

namespace Orvex {

struct IDObjectPair;
class ModImport;

// The mod serializer of a scene: exports the tree under `modContainer` to one mod file and
// rebuilds trees from such files, keeping the four id registries that tie a file's ids to the
// scene's objects, components, materials, textures and physic materials.
//
// Every operation is one synchronous call on the main thread; export, import and the member
// converters share the registries and the packing state, so they run one at a time.
// Mod files are outside input: an import that fails at any step leaves the scene, the registries,
// `modObjectModuleData` and `loadedObjects` as they were before that file.
class ModSerialization : public Behaviour {
public:
    ModSerialization();
    ~ModSerialization() override;

    // The scene's mod serializer, inactive objects included; remembered until it is destroyed.
    static Ref<ModSerialization> Instance();

    // ---- settings (set with the scene) ----
    std::string modFolderPath = "/Mods";
    std::string modFileName = "Mod";
    Ref<GameObject> modContainer;
    GameKey game = GameKey::Bexmoor;
    ModType modType = ModType::Vehicle;
    bool encryption = true;
    bool compression = true;
    std::vector<SerializationData> serializationData;
    std::vector<MaterialData> materialData;
    std::vector<PhysicMaterialData> physicMaterialData;
    std::vector<Ref<Object>> renderTextures;
    std::vector<Ref<Cubemap>> cubemaps;
    // Caps on what one file may build.
    int maxObjectsPerFile = 20000;
    int maxComponentsPerFile = 100000;
    int maxVerticesPerFile = 4000000;

    // ---- state ----
    ModRegistries& Registries();
    ObjectDictionary& objectDictionary() { return Registries().objectDictionary; }
    ObjectDictionary& materialDictionary() { return Registries().materialDictionary; }
    ObjectDictionary& physicMaterialDictionary() { return Registries().physicMaterialDictionary; }
    ObjectDictionary& textureDictionary() { return Registries().textureDictionary; }
    SerializerSettings& Settings() { return *settings; }
    std::map<std::string, ModObjectModuleData> modObjectModuleData;
    std::vector<LoadedObjectReference> loadedObjects;
    std::string filePath;
    std::string modDataText;
    std::optional<ModMain> modDataSerialized;

    // ---- export ----
    // Exports the tree under modContainer; the file lies at forceCustomPath when it is not empty,
    // else in the default mod folder. Failures are logged and returned; the earlier file stays.
    Result<std::string> ModSerializer(std::string_view modName = {}, std::string_view forceCustomPath = {});
    void RefreshIDDictionaries();
    void InitializeObjectIDsRecursively(const Ref<GameObject>& target);
    void InitializeMaterialIDs(const Ref<GameObject>& target);
    void InitializeTextureIDs();
    void InitializePhysicMaterialIDs(const Ref<GameObject>& target);
    void ClearNullElementInObjectDictionary();
    std::shared_ptr<IDObjectPair> GenerateUniqueIDAndAdd(Ref<Object> value,
                                                         const std::shared_ptr<IDObjectPair>& parent = {},
                                                         ObjectDictionary* dictionaryOverride = nullptr);
    std::optional<std::string> GetUniqueID(Ref<Object> obj, Ref<Object> parent = {}) const;
    void CheckMaterialIDs(const Ref<GameObject>& target);
    static int CountChildren(const GameObject& object);
    static int CountChildren(const std::vector<ModObject>& records);
    // Offered for tools; does nothing.
    void ExportAssets(const Ref<GameObject>& target, std::string_view exportPath);
    // The records of the children of `target` (what an export writes into `objects`).
    Result<ModMain> BuildRecords(std::string_view modName);

    // ---- import ----
    // Every ".qmod" file under the folder (default: the mod folder), in path order; stops at the
    // first file that fails. Returns the number of files imported.
    Result<int> ModsDeserializer(std::string_view forceCustomPath = {}, Ref<Transform> parent = {},
                                 std::optional<ModType> type = std::nullopt);
    // One file (default: the mod folder's modFileName + ".qmod"). True when imported, false when
    // the type filter passed it over.
    Result<bool> ModDeserializer(std::string_view forceCustomPath = {}, Ref<Transform> parent = {},
                                 std::optional<ModType> type = std::nullopt);
    // Imports one file's text as if read from `path` (tools and tests).
    Result<bool> ImportText(std::string_view text, std::string_view path, Ref<Transform> parent,
                            std::optional<ModType> type, bool allFiles);

    // ---- unloading ----
    void UnloadMods();

    static void Reflect(TypeBuilder<ModSerialization>& type);

private:
    friend class ModImport;

    void InitializeComponentIDs(const GameObject& target, const std::shared_ptr<IDObjectPair>& entry);
    const SerializationData* ConfigurationOf(std::string_view className) const;
    bool IsTemplateMaterial(const Ref<Material>& material) const;

    // Releases the run-time assets that imports made and that nothing live uses any more.
    void ReleaseUnreferencedAssets();

    std::unique_ptr<ModRegistries> registries;
    std::vector<Ref<Object>> importedAssets;  // materials, textures, physic materials made by imports
    std::unique_ptr<SerializerSettings> settings;
};

}  // namespace Orvex
