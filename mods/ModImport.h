#pragma once
#include "mods/LoadedObjectReference.h"
#include "mods/ModMain.h"

#include "engine/core/Result.h"
#include "engine/scene/Ref.h"

#include <string>
#include <utility>
#include <vector>

class GameObject;
class Material;
class Object;
class Transform;

namespace Orvex {

class ModSerialization;

// Builds one parsed mod file into the scene: the object tree, then the four passes (components,
// meshes and materials, physic materials, member values). Either the whole file is built or, on
// the first failure, everything it made is taken away again and the serializer's registries,
// module map and loaded-mod list are put back as they were.
class ModImport {
public:
    ModImport(ModSerialization& owner, ModMain& root);
    Result<void> Run(Ref<Transform> parent);

private:
    Result<void> CheckCaps() const;
    void CreateChildrenRecursively(const std::vector<ModObject>& list, Ref<Transform> parent, bool topLevel);
    bool CreateComponentsOfModObject(const ModObject& record);
    bool ConfigurateMeshesAndMaterials(const ModObject& record);
    bool ApplyProperties(const ModMaterial& record, Material& material);
    bool CreatePhysicMaterialsOfModObject(const ModObject& record);
    bool SetVariablesOfModObject(const ModObject& record);
    template <class F>
    bool RecursiveOperation(const std::vector<ModObject>& list, F&& operation);
    bool Fail(std::string why);
    void Undo();

    ModSerialization& owner;
    ModMain& root;
    LoadedObjectReference* loaded = nullptr;
    std::string error;
    std::vector<Ref<GameObject>> created;  // top-level objects made
    std::vector<Ref<Object>> madeAssets;   // materials, textures, meshes, physic materials made
    std::vector<std::pair<Ref<Material>, std::string>> renamedTemplates;
};

}  // namespace Orvex
