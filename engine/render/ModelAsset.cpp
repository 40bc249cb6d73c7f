/*
 * Turns model files into Model assets and ties them to scene data. RegisterLoader installs the
 * file loader and four scene hooks, so it has to run before scene data that names models is read.
 * Two hooks look a model up through ModelOfId, to hand out one mesh or the whole node tree; a
 * third goes the other way, from a mesh to the reference that names it; the last fills in missing
 * materials and bones. A failed lookup returns null with its reason in `why`, while a file that
 * can't be read is logged.
 */
#include "engine/render/ModelAsset.h"

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/GltfReader.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Model.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"

#include <algorithm>

namespace {

// A model by the id scene data gives: one already built under it (tools' files), else one of the
// resources by path or catalogue GUID.
Model* ModelOfId(const std::string& id, std::string& why) {
    // Live models come first because one from LoadFile goes by its file path, which need not be a
    // clean resource path.
    if (Model* live = Model::Find(id)) return live;
    const std::string path = AssetCatalog::ResolveKey(id);
    if (Resources::CleanPath(path)) {
        if (Model* loaded = Resources::Load<Model>(path).Get()) return loaded;
    }
    why = "no model \"" + id + "\"";
    return nullptr;
}

Object* ResolveModelPart(const std::string& id, const Json& reference, const ReferenceRequest&,
                         std::string& why) {
    Model* model = ModelOfId(id, why);
    if (!model) return nullptr;
    // "node" wins when a reference holds both keys.
    if (const auto node = reference.find("node"); node != reference.end()) {
        if (!node->is_string()) return why = "a model node is named by its path, a text", nullptr;
        const Model::Node* found = model->FindNode(node->get<std::string>());
        if (!found)
            return why = "the model \"" + id + "\" has no node \"" + node->get<std::string>() + "\"", nullptr;
        // A negative mesh index marks a node without a mesh, so it must be ruled out before the
        // cast to an unsigned index.
        if (found->mesh < 0)
            return why = "the node \"" + node->get<std::string>() + "\" of \"" + id + "\" has no mesh",
                   nullptr;
        return model->meshes()[std::size_t(found->mesh)].Get();
    }
    const Json& mesh = reference["mesh"];
    if (mesh.is_number_integer()) {
        const auto index = mesh.get<std::int64_t>();
        // The sign is tested before the cast, since -1 would turn into a huge unsigned value. With
        // 3 meshes, 0 to 2 are accepted, and -1 and 3 end in the error below.
        if (index >= 0 && std::size_t(index) < model->meshes().size())
            return model->meshes()[std::size_t(index)].Get();
        return why = "the model \"" + id + "\" has no mesh " + std::to_string(index), nullptr;
    }
    if (!mesh.is_string()) return why = "a model mesh is named by its name or index", nullptr;
    if (Mesh* found = model->FindMesh(mesh.get<std::string>()).Get()) return found;
    return why = "the model \"" + id + "\" has no mesh \"" + mesh.get<std::string>() + "\"", nullptr;
}

// A model's mesh is stored by the first node that holds it, else by its index.
std::optional<Json> IdentifyModelPart(const Object& object) {
    const auto* mesh = dynamic_cast<const Mesh*>(&object);
    int index = -1;
    const Model* model = mesh ? Model::OwnerOf(*mesh, &index) : nullptr;
    if (!model) return std::nullopt;
    // The node's path must also lead back to this same node. If two nodes share a path, FindNode
    // can return just one of them, and storing the other's path would load the wrong mesh later.
    for (const Model::Node& node : model->nodes())
        if (node.mesh == index && model->FindNode(node.path) == &node)
            return Json{{"$asset", model->Id()}, {"node", node.path}};
    return Json{{"$asset", model->Id()}, {"mesh", index}};
}

const Json* ModelTreeOf(const std::string& id, std::string& why) {
    const Model* model = ModelOfId(id, why);
    return model ? &model->Tree() : nullptr;
}

// A skinned renderer of a model's node gets the objects of its skin's joints as bones: the copy's
// root lies as many levels up as the node's path has names, and each joint by its path from there.
void BindModelBones(GameObject& object, SkinnedMeshRenderer& renderer, const Model& model, int mesh) {
    const auto& nodes = model.nodes();
    // The object is matched by name together with mesh and skin, as its full path in the copy
    // isn't known here. Without a match the renderer keeps the bones it has.
    const auto node = std::find_if(nodes.begin(), nodes.end(), [&](const Model::Node& n) {
        return n.mesh == mesh && n.skin >= 0 && n.name == object.name();
    });
    if (node == nodes.end()) return;
    Ref<Transform> root = object.transform();
    // A path has one more name than it has slashes: "Trunk/Bark" has one slash, so the climb is
    // two levels. It ends early, with an empty root, when the object has been moved nearer to the
    // top.
    for (std::size_t levels = std::size_t(std::count(node->path.begin(), node->path.end(), '/')) + 1;
         levels > 0 && root; --levels)
        root = root->parent();
    if (!root) return;
    const Model::Skin& skin = model.skins()[std::size_t(node->skin)];
    // One entry is pushed per joint, in the skin's order, so bones[i] stands for joint i.
    renderer.bones.clear();
    for (int joint : skin.joints) renderer.bones.push_back(root->Find(nodes[std::size_t(joint)].path));
    if (skin.skeleton >= 0) renderer.rootBone = root->Find(nodes[std::size_t(skin.skeleton)].path);
}

// A renderer without materials on a model's mesh takes the mesh's own; a skinned one its bones.
void GiveModelMaterials(GameObject& object) {
    if (const Ref<SkinnedMeshRenderer> skinned = object.GetComponent<SkinnedMeshRenderer>()) {
        int index = -1;
        const Mesh* mesh = skinned->sharedMesh.Get();
        if (const Model* model = mesh ? Model::OwnerOf(*mesh, &index) : nullptr) {
            // Materials and bones are tested apart, so a renderer with its own materials can still
            // get its bones.
            if (skinned->sharedMaterials().empty()) skinned->SetSharedMaterials(model->MaterialsOf(index));
            if (skinned->bones.empty()) BindModelBones(object, *skinned, *model, index);
        }
    }
    const Ref<MeshRenderer> renderer = object.GetComponent<MeshRenderer>();
    // Materials that are already set are never replaced; one entry is enough to keep the model's
    // out.
    if (!renderer || !renderer->sharedMaterials().empty()) return;
    const Ref<MeshFilter> filter = object.GetComponent<MeshFilter>();
    const Mesh* mesh = filter ? filter->sharedMesh.Get() : nullptr;
    int index = -1;
    const Model* model = mesh ? Model::OwnerOf(*mesh, &index) : nullptr;
    if (model) renderer->SetSharedMaterials(model->MaterialsOf(index));
}

}  // namespace

void ModelAsset::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    // Set before registering, so later calls return at once and the loader and hooks go in a
    // single time.
    registered = true;
    Resources::RegisterLoader<Model>(
        {".glb", ".gltf"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<Model> {
            auto data = GltfReader::ReadFile(file);
            if (!data) {
                Log::Error("Model", "{0}: {1}", file.string(), data.Error());
                return nullptr;
            }
            return Model::FromData(std::move(data).Value(), path, file.string());
        });
    // The hooks are given by position, so their order must follow the fields of ModelHooks.
    SceneData::SetModelHooks(
        SceneData::ModelHooks{&ResolveModelPart, &IdentifyModelPart, &ModelTreeOf, &GiveModelMaterials});
}

Ref<Model> ModelAsset::LoadFile(const std::filesystem::path& file) {
    auto data = GltfReader::ReadFile(file);
    if (!data) {
        Log::Error("Model", "{0}: {1}", file.string(), data.Error());
        return {};
    }
    // The file path serves as the id too, where the loader above passes the resource path.
    return RuntimeAssets::Keep(Model::FromData(std::move(data).Value(), file.string(), file.string()));
}
