#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/scene/ReflectionContext.h"

struct ModelData;
class AnimationClip;
class Material;
class Mesh;
class Texture2D;
class Transform;

// A model read from a file (see GltfReader): its meshes, materials and textures, and its node tree
// with names and local poses, which Instantiate builds as scene objects.
//
// - The model owns its meshes, materials, textures and clips; handles to them read empty once the model
//   is unloaded (Resources::UnloadAll, Engine::Reset).
// - A node's path is the names from a root node down, joined by '/' ("Cabin/Normal"); where two
//   siblings share a name the first one is found.
// - Scene data names the model by `Id()`: the resource path for models of the resources
//   ("Models/Props/Tree"), the file's path for models a tool read from anywhere else.
// - An image that is missing or does not decode leaves its materials without a texture, so they
//   draw their colour; it is logged once, when the model is built.
class Model final : public Object {
public:
    struct Node {
        std::string name;
        std::string path;
        Vector3 localPosition;
        Quaternion localRotation = Quaternion::identity;
        Vector3 localScale = Vector3(1, 1, 1);
        int mesh = -1;  // index into meshes(), -1 for none
        int skin = -1;  // index into skins() of the skin moving the mesh, -1 for none
        int parent = -1;
        std::vector<int> children;
    };

    // The nodes that move a skinned mesh, in the order of its bone weights' bone indices.
    struct Skin {
        std::vector<int> joints;
        int skeleton = -1;
    };

    Model();
    ~Model() override;

    // Builds the engine objects of checked file data; `source` names the file in log lines.
    static std::unique_ptr<Model> FromData(ModelData data, std::string id, std::string_view source);

    const std::string& Id() const { return id; }
    const std::vector<Node>& nodes() const { return nodeList; }
    const std::vector<int>& rootNodes() const { return roots; }
    const std::vector<Skin>& skins() const { return skinList; }
    // The file's animations as clips of the copy's root: each channel a curve on its node's path.
    const std::vector<Ref<AnimationClip>>& clips() const { return clipRefs; }
    // The first clip of that name, or an empty handle.
    Ref<AnimationClip> FindClip(std::string_view name) const;
    const std::vector<Ref<Mesh>>& meshes() const { return meshRefs; }
    const std::vector<Ref<Material>>& materials() const { return materialRefs; }
    const std::vector<Ref<Texture2D>>& textures() const { return textureRefs; }
    // The material of each sub-mesh of a mesh, in sub-mesh order.
    const std::vector<Ref<Material>>& MaterialsOf(int mesh) const;

    // The node at a path, or null.
    const Node* FindNode(std::string_view path) const;
    // The first mesh of that name, or an empty handle.
    Ref<Mesh> FindMesh(std::string_view name) const;
    // The box around every mesh under its node's pose, in the model's space; a skinned mesh as its
    // joints in that pose hold it by its bind poses (where the copy draws it, its own node aside).
    Bounds bounds() const;

    // The node tree as scene data: {"name": model name, "children": [the root nodes]}; each node
    // with a mesh has a MeshFilter naming it ({"$asset": id, "mesh": index}) and a MeshRenderer,
    // or, when a skin moves it, a SkinnedMeshRenderer naming the mesh (its bones, the joints'
    // objects, are set once the copy stands). A skinned mesh's bind poses are its first skin's.
    const Json& Tree() const;

    // The model holding a mesh (and the mesh's index there); null for other meshes.
    static const Model* OwnerOf(const Mesh& mesh, int* meshIndex = nullptr);
    // The live model of an id (the first one built under it), or null.
    static Model* Find(std::string_view id);

private:
    Json NodeTree(int node) const;

    std::string id;
    std::vector<Node> nodeList;
    std::vector<int> roots;
    std::vector<Skin> skinList;
    std::unordered_map<std::string, int> nodeByPath;
    std::vector<std::unique_ptr<Mesh>> ownedMeshes;
    std::vector<std::unique_ptr<Material>> ownedMaterials;
    std::vector<std::unique_ptr<Texture2D>> ownedTextures;
    std::vector<std::unique_ptr<AnimationClip>> ownedClips;
    std::vector<Ref<AnimationClip>> clipRefs;
    std::vector<Ref<Mesh>> meshRefs;
    std::vector<Ref<Material>> materialRefs;
    std::vector<Ref<Texture2D>> textureRefs;
    std::vector<std::vector<Ref<Material>>> subMeshMaterials;  // per mesh
    mutable Json tree;                                         // a cache, made by the first Tree()
};

// Builds the model's node tree as scene objects under one root named "Name(Clone)", as a template
// would (see engine/assets/Template.h for placement).
Ref<GameObject> Instantiate(Ref<Model> model, Ref<Transform> parent = {});
Ref<GameObject> Instantiate(Ref<Model> model, Vector3 position, Quaternion rotation,
                            Ref<Transform> parent = {});
