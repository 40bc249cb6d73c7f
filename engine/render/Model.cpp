/*
 * Turns parsed model data into engine objects and those into scene objects. FromData builds
 * textures, materials, meshes, nodes and clips in that order, because later stages refer to
 * earlier ones by index or path, and then lists the finished model in a table by id. The model
 * owns what it builds and hands out handles; its destructor clears its entries in both lookup
 * tables and invalidates those handles. Instantiate passes the cached result of Tree, whose nodes
 * name meshes by model id and index, to InstantiateTemplate. OwnerOf leads from a mesh back to its
 * model, and MaterialsOf from there to its materials.
 */
#include "engine/render/Model.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/assets/ModelData.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/render/AnimationClip.h"
#include "engine/render/BoneWeight.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/HandleTable.h"
#include "engine/scene/Instantiate.h"

namespace {

// The model pointer does not own anything; it stays valid because ~Model removes the entries of
// its meshes.
struct ModelMeshOwner {
    const Model* model;
    int index;
};

// Which model holds a mesh, so scene data can name it and renderers find its materials.
std::unordered_map<const Mesh*, ModelMeshOwner>& MeshOwners() {
    static std::unordered_map<const Mesh*, ModelMeshOwner> owners;
    return owners;
}

// Every live model by its id, so scene data finds models that tools read from outside the resources.
std::unordered_map<std::string, Model*>& ModelsById() {
    static std::unordered_map<std::string, Model*> models;
    return models;
}

// Render queues of the alpha modes: opaque keeps the shader's, cut-outs draw after the opaque
// geometry, blended surfaces in the transparent queue.
constexpr int AlphaTestQueue = 2450;
constexpr int TransparentQueue = 3000;

// Builds one material from file data. The image index is looked up in textures, which has to hold
// one handle per image of the file, an empty one where loading failed; such a material keeps its
// colour and gets no texture.
std::unique_ptr<Material> MakeModelMaterial(const ModelData::MaterialData& source,
                                            const std::vector<Ref<Texture2D>>& textures) {
    auto material = std::make_unique<Material>(Shader::Find("Standard"));
    material->SetName(source.name);
    material->SetColor("_Color", source.baseColor);
    if (source.baseColorImage >= 0) {
        if (const Ref<Texture2D>& texture = textures[std::size_t(source.baseColorImage)])
            material->SetTexture("_MainTex", Ref<Texture>(texture.Get()));
    }
    material->SetColor("_EmissionColor", source.emission);
    if (source.emission.r > 0 || source.emission.g > 0 || source.emission.b > 0)
        material->EnableKeyword("_EMISSION");
    material->SetFloat("_Metallic", source.metallic);
    // Roughness and glossiness are opposites, so a roughness of 0.25 becomes 0.75 here.
    material->SetFloat("_Glossiness", 1.0f - source.roughness);
    material->SetInt("_Cull", source.doubleSided ? 0 : 2);
    switch (source.alphaMode) {
        case ModelData::AlphaMode::Opaque:
            break;
        case ModelData::AlphaMode::Mask:
            material->SetRenderQueue(AlphaTestQueue);
            material->SetFloat("_Cutoff", source.alphaCutoff);
            material->EnableKeyword("_ALPHATEST_ON");
            break;
        case ModelData::AlphaMode::Blend:
            material->SetRenderQueue(TransparentQueue);
            material->EnableKeyword("_ALPHABLEND_ON");
            break;
    }
    return material;
}

// A skinned mesh's joints as bone weights; bone i is joint i of the skin that moves it.
std::vector<BoneWeight> ModelBoneWeights(const std::vector<ModelData::VertexJoints>& joints) {
    std::vector<BoneWeight> weights;
    weights.reserve(joints.size());
    for (const ModelData::VertexJoints& v : joints)
        weights.push_back(BoneWeight{v.joint[0], v.joint[1], v.joint[2], v.joint[3], v.weight[0], v.weight[1],
                                     v.weight[2], v.weight[3]});
    return weights;
}

// Empties the vertex arrays of source by moving them into the mesh, but only copies its joints and
// indices. Positions go in first, since each later per-vertex setter compares its length with
// theirs.
std::unique_ptr<Mesh> MakeModelMesh(ModelData::MeshData& source) {
    auto mesh = std::make_unique<Mesh>();
    mesh->SetName(source.name);
    // Read before the move below, after which the source's normals no longer tell whether the file
    // had any.
    const bool hasNormals = !source.normals.empty();
    mesh->SetVertices(std::move(source.positions));
    mesh->SetNormals(std::move(source.normals));
    mesh->SetTangents(std::move(source.tangents));
    mesh->SetUVs(std::move(source.uv0));
    mesh->SetUV2s(std::move(source.uv1));
    mesh->SetColors(std::move(source.colors));
    if (!source.joints.empty()) (void)mesh->SetBoneWeights(ModelBoneWeights(source.joints));
    // The slots have to exist before the loop, because SetTriangles refuses a sub-mesh number at
    // or past the count.
    mesh->SetSubMeshCount(int(source.subMeshes.size()));
    std::vector<int> indices;
    for (std::size_t s = 0; s < source.subMeshes.size(); ++s) {
        const auto& sub = source.subMeshes[s].indices;
        indices.assign(sub.begin(), sub.end());
        (void)mesh->SetTriangles(indices, int(s));  // the reader checked every index
    }
    if (source.subMeshes.empty()) mesh->RecalculateBounds();  // SetTriangles does it otherwise
    if (!hasNormals) mesh->RecalculateNormals();
    mesh->isReadable = false;  // a game asset, not geometry built at run time
    return mesh;
}

}  // namespace

Model::Model() = default;

Model::~Model() {
    // Two live models may share an id, and only the first one built is listed. Comparing with this
    // keeps the second from removing the first one's entry when it goes.
    if (const auto found = ModelsById().find(id); found != ModelsById().end() && found->second == this)
        ModelsById().erase(found);
    for (const auto& mesh : ownedMeshes) MeshOwners().erase(mesh.get());
    // This body runs before the owned lists are destroyed, so the handles are invalidated while
    // the objects still exist.
    for (auto& mesh : ownedMeshes) HandleTable::Invalidate(*mesh);
    for (auto& material : ownedMaterials) HandleTable::Invalidate(*material);
    for (auto& texture : ownedTextures) HandleTable::Invalidate(*texture);
    for (auto& clip : ownedClips) HandleTable::Invalidate(*clip);
}

std::unique_ptr<Model> Model::FromData(ModelData data, std::string id, std::string_view source) {
    auto model = std::make_unique<Model>();
    model->id = std::move(id);
    // "Models/Props/Tree" gives the name "Tree". Without a slash find_last_of returns npos, and
    // npos + 1 wraps to 0, so the whole id becomes the name.
    model->SetName(model->id.substr(model->id.find_last_of('/') + 1));
    for (const std::string& note : data.notes) Log::Warning("Model", "{0}: {1}", source, note);

    for (auto& image : data.images) {
        auto texture = std::make_unique<Texture2D>();
        texture->SetName(image.name);
        if (image.bytes.empty() || !texture->LoadImage(image.bytes)) {
            Log::Warning("Model", "{0}: the texture \"{1}\" {2}; its materials draw their colour", source,
                         image.name, image.bytes.empty() ? image.problem : "does not decode as PNG or JPEG");
            // The empty handle holds the image's place. Materials pick textures by image index, so
            // if image 0 of 2 fails, image 1 must still be found at 1.
            model->textureRefs.emplace_back();
            continue;
        }
        HandleTable::Adopt(*texture);
        model->textureRefs.emplace_back(texture.get());
        model->ownedTextures.push_back(std::move(texture));
    }
    for (const auto& material : data.materials) {
        auto made = MakeModelMaterial(material, model->textureRefs);
        HandleTable::Adopt(*made);
        model->materialRefs.emplace_back(made.get());
        model->ownedMaterials.push_back(std::move(made));
    }
    for (int m = 0; m < int(data.meshes.size()); ++m) {
        ModelData::MeshData& source = data.meshes[std::size_t(m)];
        std::vector<Ref<Material>> slots;
        for (const auto& sub : source.subMeshes) {
            // The sizes are equal only until the plain material is added. With 2 materials in the
            // file it becomes the third, the sizes are then 3 and 2, and every later primitive
            // without a material takes it through back(). It is not added to materialRefs, which
            // keeps to the file's own materials and their indices.
            if (sub.material < 0 && (model->ownedMaterials.size() == data.materials.size())) {
                // Primitives without a material share one plain white one.
                auto plain = MakeModelMaterial(ModelData::MaterialData{.name = "Default"}, {});
                HandleTable::Adopt(*plain);
                model->ownedMaterials.push_back(std::move(plain));
            }
            slots.emplace_back(sub.material >= 0 ? model->materialRefs[std::size_t(sub.material)]
                                                 : Ref<Material>(model->ownedMaterials.back().get()));
        }
        auto mesh = MakeModelMesh(source);
        HandleTable::Adopt(*mesh);
        MeshOwners()[mesh.get()] = ModelMeshOwner{model.get(), m};
        model->meshRefs.emplace_back(mesh.get());
        model->ownedMeshes.push_back(std::move(mesh));
        model->subMeshMaterials.push_back(std::move(slots));
    }

    // A mesh is bound as the first skin that moves it holds it.
    std::vector<bool> bound(model->ownedMeshes.size(), false);
    for (const ModelData::NodeData& node : data.nodes)
        if (node.skin >= 0 && node.mesh >= 0 && !bound[std::size_t(node.mesh)]) {
            bound[std::size_t(node.mesh)] = true;
            model->ownedMeshes[std::size_t(node.mesh)]->SetBindposes(
                data.skins[std::size_t(node.skin)].inverseBindMatrices);
        }
    for (const ModelData::SkinData& skin : data.skins)
        model->skinList.push_back({skin.joints, skin.skeleton});

    // All nodes exist before any is filled, because a node may name a child with a higher index
    // and writes its own index into that child's parent. Roots are no node's child and keep -1.
    model->nodeList.resize(data.nodes.size());
    for (std::size_t i = 0; i < data.nodes.size(); ++i) {
        const ModelData::NodeData& from = data.nodes[i];
        Node& node = model->nodeList[i];
        node.name = from.name;
        node.localPosition = from.position;
        node.localRotation = from.rotation;
        node.localScale = from.scale;
        node.mesh = from.mesh;
        node.skin = from.skin;
        node.children = from.children;
        for (int child : from.children) model->nodeList[std::size_t(child)].parent = int(i);
    }
    model->roots = data.roots;
    // Paths from the roots down (the reader checked the nodes form a forest).
    std::vector<int> pending(model->roots.rbegin(), model->roots.rend());
    for (int r : model->roots) model->nodeList[std::size_t(r)].path = model->nodeList[std::size_t(r)].name;
    // A stack walks the trees depth first. Roots and children are pushed in reverse so that they
    // come off in file order.
    while (!pending.empty()) {
        const int at = pending.back();
        pending.pop_back();
        Node& node = model->nodeList[std::size_t(at)];
        // emplace keeps the first entry for a path, so of two siblings with the same name the
        // earlier one is found. The later one still has its path stored in its node.
        model->nodeByPath.emplace(node.path, at);
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
            Node& next = model->nodeList[std::size_t(*child)];
            // A parent's path is complete by the time it is popped, so one join is enough: "Cabin"
            // and "Normal" give "Cabin/Normal".
            next.path = node.path + "/" + next.name;
            pending.push_back(*child);
        }
    }

    // Clips last: their curves name the nodes by path.
    for (const ModelData::AnimationData& animation : data.animations) {
        auto clip = std::make_unique<AnimationClip>();
        clip->SetName(animation.name);
        clip->length = 0.0f;
        for (const auto& channel : animation.channels) {
            AnimationClip::TransformCurve curve;
            curve.path = model->nodeList[std::size_t(channel.node)].path;
            curve.times = channel.times;
            curve.localPositions = channel.positions;
            curve.localRotations = channel.rotations;
            // The clip lasts as long as its longest channel: last keys at 1.5 and 2 give a length
            // of 2. A channel without keys is passed over, because back() on an empty vector is
            // undefined.
            if (!curve.times.empty()) clip->length = std::max(clip->length, curve.times.back());
            clip->curves.push_back(std::move(curve));
        }
        HandleTable::Adopt(*clip);
        model->clipRefs.emplace_back(clip.get());
        model->ownedClips.push_back(std::move(clip));
    }

    ModelsById().emplace(model->id, model.get());
    return model;
}

// Built at the first call and then kept, so a name set later does not show up in it. The reference
// is good for as long as the model lives.
const Json& Model::Tree() const {
    if (tree.is_null()) {
        Json children = Json::array();
        for (int r : roots) children.push_back(NodeTree(r));
        tree = Json{{"name", name()}, {"children", std::move(children)}};
    }
    return tree;
}

// Writes one node and, by recursion, its children. Parts that would say nothing are left out: a
// node at the identity pose gets no Transform record, and an unposed node without mesh or children
// is just its name.
Json Model::NodeTree(int index) const {
    const Node& node = nodeList[std::size_t(index)];
    Json record{{"name", node.name}};
    Json components = Json::array();
    const bool posed = node.localPosition != Vector3() || node.localRotation != Quaternion::identity ||
                       node.localScale != Vector3(1, 1, 1);
    if (posed) {
        const Vector3 p = node.localPosition, s = node.localScale;
        const Quaternion q = node.localRotation;
        components.push_back({{"type", "Transform"},
                              {"fields",
                               {{"localPosition", {p.x, p.y, p.z}},
                                {"localRotation", {q.x, q.y, q.z, q.w}},
                                {"localScale", {s.x, s.y, s.z}}}}});
    }
    const Json meshAsset{{"$asset", id}, {"mesh", node.mesh}};
    if (node.mesh >= 0 && node.skin >= 0) {
        // Its bones are found once the copy stands (ModelAsset), wherever the tree is placed.
        components.push_back({{"type", "SkinnedMeshRenderer"}, {"fields", {{"sharedMesh", meshAsset}}}});
    } else if (node.mesh >= 0) {
        components.push_back({{"type", "MeshFilter"}, {"fields", {{"sharedMesh", meshAsset}}}});
        components.push_back({{"type", "MeshRenderer"}});
    }
    if (!components.empty()) record["components"] = std::move(components);
    if (!node.children.empty()) {
        Json children = Json::array();
        for (int child : node.children) children.push_back(NodeTree(child));
        record["children"] = std::move(children);
    }
    return record;
}

const std::vector<Ref<Material>>& Model::MaterialsOf(int mesh) const {
    // The method returns a reference, so the empty answer needs an object that outlives the call.
    static const std::vector<Ref<Material>> none;
    if (mesh < 0 || std::size_t(mesh) >= subMeshMaterials.size()) return none;
    return subMeshMaterials[std::size_t(mesh)];
}

const Model::Node* Model::FindNode(std::string_view path) const {
    const auto found = nodeByPath.find(std::string(path));
    return found == nodeByPath.end() ? nullptr : &nodeList[std::size_t(found->second)];
}

Ref<AnimationClip> Model::FindClip(std::string_view name) const {
    for (const Ref<AnimationClip>& clip : clipRefs)
        if (clip && clip->name() == name) return clip;
    return {};
}

Ref<Mesh> Model::FindMesh(std::string_view name) const {
    for (const Ref<Mesh>& mesh : meshRefs)
        if (mesh && mesh->name() == name) return mesh;
    return {};
}

// A skinned mesh counts as its joints hold it in the node tree's pose: each vertex placed by its
// joints' matrices times their bind poses, in the shares of its weights, as the copy draws it
// (which, for a file whose joints stand where its bind poses say, is the mesh as modelled). A
// vertex without weight, or on a joint past the skin, follows its own node, as do unskinned meshes.
Bounds Model::bounds() const {
    // Every node's matrix in the model's space; parents come before their children.
    std::vector<Matrix4x4> placed(nodeList.size(), Matrix4x4::identity);
    // Holds the nodes in the order they are placed, so the second loop visits just those reachable
    // from the roots.
    std::vector<int> order;
    order.reserve(nodeList.size());
    std::vector<std::pair<int, Matrix4x4>> pending;
    for (int r : roots) pending.emplace_back(r, Matrix4x4::identity);
    while (!pending.empty()) {
        const auto [index, parentMatrix] = pending.back();
        pending.pop_back();
        const Node& node = nodeList[std::size_t(index)];
        placed[std::size_t(index)] =
            parentMatrix * Matrix4x4::TRS(node.localPosition, node.localRotation, node.localScale);
        order.push_back(index);
        for (int child : node.children) pending.emplace_back(child, placed[std::size_t(index)]);
    }
    Bounds box;
    bool any = false;
    const auto add = [&](Vector3 point) {
        // The first point sets the box, so the origin is not pulled in. If no mesh adds a point,
        // the default box is returned.
        if (!any) box = Bounds(point, Vector3()), any = true;
        box.Encapsulate(point);
    };
    std::vector<Matrix4x4> skin;
    for (int index : order) {
        const Node& node = nodeList[std::size_t(index)];
        const Mesh* mesh = node.mesh >= 0 ? meshRefs[std::size_t(node.mesh)].Get() : nullptr;
        if (mesh == nullptr || mesh->vertexCount() == 0) continue;
        const Matrix4x4& own = placed[std::size_t(index)];
        const auto& binds = mesh->bindposes();
        const auto& weights = mesh->boneWeights();
        // Weights are read by vertex number, so a list of another length can't be used, and the
        // mesh is then boxed like an unskinned one.
        if (node.skin >= 0 && !binds.empty() && weights.size() == mesh->vertices().size()) {
            const std::vector<int>& joints = skinList[std::size_t(node.skin)].joints;
            // One matrix per bind pose plus a last one, all set to the node's own matrix at first.
            // With 2 bind poses, slots 0 and 1 are overwritten where their joints are valid, and
            // slot 2 stays as the fallback for bone indices out of range.
            skin.assign(binds.size() + 1, own);
            for (std::size_t b = 0; b < binds.size() && b < joints.size(); ++b)
                if (joints[b] >= 0 && std::size_t(joints[b]) < placed.size())
                    skin[b] = placed[std::size_t(joints[b])] * binds[b];
            const auto& positions = mesh->vertices();
            for (std::size_t v = 0; v < positions.size(); ++v) {
                const BoneWeight& w = weights[v];
                const int bone[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
                const float share[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
                float total = 0.0f;
                // Negative weights count as zero here and in the loop below, so the shares add up
                // to 1: weights of 0.5, 0.25, 0 and 0 total 0.75 and give shares of 2/3 and 1/3.
                for (float part : share) total += std::max(part, 0.0f);
                if (total <= 0.0f) {
                    add(own.MultiplyPoint3x4(positions[v]));
                    continue;
                }
                Vector3 at;
                for (int k = 0; k < 4; ++k) {
                    if (share[k] <= 0.0f) continue;
                    const std::size_t slot = bone[k] >= 0 && std::size_t(bone[k]) < binds.size()
                                                 ? std::size_t(bone[k])
                                                 : binds.size();
                    at += skin[slot].MultiplyPoint3x4(positions[v]) * (share[k] / total);
                }
                add(at);
            }
            continue;
        }
        const Bounds local = mesh->bounds();
        const Vector3 e = local.extents;
        // The bits of i choose the signs: i = 5 gives +x, -y, +z. Corners are enough here because
        // a single matrix moves the whole mesh, while skinned vertices each have their own blend.
        for (int i = 0; i < 8; ++i)
            add(own.MultiplyPoint3x4(local.center +
                                     Vector3(i & 1 ? e.x : -e.x, i & 2 ? e.y : -e.y, i & 4 ? e.z : -e.z)));
    }
    return box;
}

const Model* Model::OwnerOf(const Mesh& mesh, int* meshIndex) {
    const auto found = MeshOwners().find(&mesh);
    if (found == MeshOwners().end()) return nullptr;
    // Written only when an owner is found; otherwise the caller's value stays as it was.
    if (meshIndex) *meshIndex = found->second.index;
    return found->second.model;
}

Model* Model::Find(std::string_view id) {
    const auto found = ModelsById().find(std::string(id));
    return found == ModelsById().end() ? nullptr : found->second;
}

Ref<GameObject> Instantiate(Ref<Model> model, Ref<Transform> parent) {
    const Model* source = model.Get();
    // An empty model is logged and gives an empty handle back, so callers have to check the
    // result.
    if (!source) {
        Log::Error("Instantiate", "the model to copy is empty");
        return {};
    }
    return InstantiateTemplate(source->Tree(), source->Id(), parent);
}

Ref<GameObject> Instantiate(Ref<Model> model, Vector3 position, Quaternion rotation, Ref<Transform> parent) {
    const Model* source = model.Get();
    if (!source) {
        Log::Error("Instantiate", "the model to copy is empty");
        return {};
    }
    return InstantiateTemplate(source->Tree(), source->Id(), parent, InstantiatePose{position, rotation});
}
