/*
 * Turns the scene's renderers into one sorted list of draw items for a camera. Scene::Gather
 * collects the renderers and works out skinning without looking at a camera, so a single gather
 * can serve several cameras. Build then filters that scene by layer mask, level of detail and
 * culling sphere, and makes items through AddMesh, AddStrips and AddParticles, which all end in
 * MakeItem. Items point into the material looks kept here and into the scene's bone array, so a
 * list is good only until the next Build or the next Gather of its scene.
 */
#include "engine/platform/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "engine/platform/CameraCull.h"
#include "engine/platform/ParticleStrips.h"
#include "engine/platform/StripBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {
bool Seen(const Camera& camera, const Renderer& renderer) {
    if (!renderer.isActiveAndEnabled()) return false;
    const GameObject* object = renderer.gameObject().Get();
    // The mask has one bit per layer: layer 5 tests bit value 32. The & 31 keeps the shift inside
    // the 32-bit mask, since a larger shift would be undefined.
    return object != nullptr && (camera.cullingMask & (1u << (unsigned(object->layer()) & 31u)));
}

int LayerOf(const Renderer& renderer) {
    const GameObject* object = renderer.gameObject().Get();
    return object != nullptr ? object->layer() : 0;
}

// The longest of the matrix's three axes: how much it can stretch a sphere.
float LargestScale(const Matrix4x4& model) {
    // The matrix is stored column by column, so elements 0-2, 4-6 and 8-10 are its x, y and z
    // axes. Squared lengths are compared and one root is taken at the end: a scale of (1, 3, 2)
    // gives sqrt(9) = 3.
    const float* m = model.m;
    const float x = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    const float y = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    const float z = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    return std::sqrt(std::max({x, y, z}));
}
}  // namespace

// Scans from the strip's first vertex to the end of the shared vertex array, so it must run right
// after that strip was appended and before anything else is. A strip without vertices counts as
// not hidden.
bool DrawList::StripHidden(const CameraCull& cull, const Renderer& renderer, int first) const {
    // The sphere around the box of the strip's world-space vertices.
    const std::size_t begin = std::size_t(first) * StripBuilder::Floats;
    if (begin >= vertices.size()) return false;
    Vector3 low(vertices[begin], vertices[begin + 1], vertices[begin + 2]), high = low;
    for (std::size_t i = begin; i + 2 < vertices.size(); i += StripBuilder::Floats) {
        const Vector3 p(vertices[i], vertices[i + 1], vertices[i + 2]);
        low = Vector3::Min(low, p);
        high = Vector3::Max(high, p);
    }
    // Half the box's diagonal is the radius: corners (0,0,0) and (4,0,0) give centre (2,0,0) and
    // radius 2.
    return cull.Hides(LayerOf(renderer), (low + high) * 0.5f, (high - low).Magnitude() * 0.5f);
}

// Goes by the shader's name alone, and case matters. "UI/Default" matches by prefix, while
// "Custom/Unlit Glow" is caught by the search for "Unlit" anywhere in the name.
bool DrawList::IsUnlit(const std::string& shaderName) {
    constexpr std::string_view unlit[] = {"Unlit", "Sprites/", "UI/", "Particles/", "Skybox/"};
    for (std::string_view prefix : unlit)
        if (std::string_view(shaderName).starts_with(prefix)) return true;
    return shaderName.find("Unlit") != std::string::npos;
}

// Fills in the look, queue and sort distance that mesh and strip items share; the caller then sets
// the mesh or strip. A missing material or shader still yields an item, opaque, unlit and magenta
// in queue 2000, so the object shows up instead of vanishing.
DrawList::Item DrawList::MakeItem(const Renderer& renderer, const Material* material,
                                  const MaterialPropertyBlock* rendererBlock,
                                  const MaterialPropertyBlock* slotBlock, float distance) {
    const Shader* shader = material != nullptr ? material->shader().Get() : nullptr;
    static const MaterialInputs magenta = [] {
        MaterialInputs in;
        in.color = Color(1, 0, 1, 1);
        return in;
    }();
    // World-space strips keep the identity; mesh items get their renderer's matrix from Build.
    Item item{nullptr,  -1,    0,     Matrix4x4::identity,      &magenta,  2000,
              distance, false, false, renderer.GetInstanceID(), &renderer, nullptr,
              0};
    if (shader == nullptr) {
        // Comparing with the last entry is enough to list a renderer once, because all items of
        // one renderer are made in a row.
        if (missing.empty() || missing.back() != &renderer) missing.push_back(&renderer);
        return item;
    }
    // Renderers without blocks share their material's look: resolved once per build.
    if (rendererBlock == nullptr && slotBlock == nullptr) {
        // Only the first item with this material in a build resolves it; later ones find the entry
        // and point to the same inputs. The entries must therefore keep their address while more
        // are added.
        const auto [it, fresh] = resolved.try_emplace(material);
        Look& look = it->second;
        if (fresh) {
            look.inputs = MaterialInputs::Resolve(*material, nullptr, nullptr);
            look.queue = material->renderQueue();
            look.lit = !IsUnlit(shader->name());
        }
        item.inputs = &look.inputs;
        item.queue = look.queue;
        item.lit = look.lit;
    } else {
        // Property blocks can differ per renderer and slot, so this item gets inputs of its own,
        // which must also stay in place as further ones are appended.
        item.inputs = &blockInputs.emplace_back(MaterialInputs::Resolve(*material, rendererBlock, slotBlock));
        item.queue = material->renderQueue();
        item.lit = !IsUnlit(shader->name());
    }
    // A queue of 2499 is still opaque and 2500 is transparent; Build sorts the latter back to
    // front.
    item.transparent = item.queue >= 2500;
    return item;
}

// Lines and trails share this path and differ only in which builder appends their vertices. The
// vertices are built first and culled afterwards, since the culling sphere is taken from the
// vertices themselves.
template <class T>
void DrawList::AddStrips(const Camera& camera, const CameraCull& cull, const std::vector<Ref<T>>& renderers) {
    const Transform& eye = *camera.transform().Get();
    const StripBuilder::View view{eye.position(), eye.forward(), camera.orthographic};
    for (const Ref<T>& handle : renderers) {
        const T* renderer = handle.Get();
        if (renderer == nullptr || !Seen(camera, *renderer)) continue;
        // The array holds plain floats, so dividing by the floats per vertex gives the index of
        // the vertex that comes next.
        const int first = int(vertices.size()) / StripBuilder::Floats;
        int count = 0;
        if constexpr (std::is_same_v<T, LineRenderer>)
            count = StripBuilder::Line(*renderer, view, vertices);
        else
            count = StripBuilder::Trail(*renderer, view, vertices);
        if (count == 0) continue;
        if (StripHidden(cull, *renderer, first)) {
            // Cuts the hidden strip's vertices off again, so the next strip starts at the same
            // index and the array holds no vertices without an item.
            vertices.resize(std::size_t(first) * StripBuilder::Floats);
            continue;
        }
        AddStrip(*renderer, renderer->sharedMaterial().Get(), first, count,
                 (renderer->bounds().center - view.eye).Magnitude());
    }
}

void DrawList::AddStrip(const Renderer& renderer, const Material* material, int first, int count,
                        float distance) {
    // A strip has no sub-mesh slots, so only the renderer-wide block applies and the slot block
    // stays null.
    MaterialPropertyBlock block;
    const bool blocks = renderer.HasPropertyBlock();
    if (blocks) renderer.GetPropertyBlock(block);
    // Strip vertices are in world space: the item keeps the identity matrix.
    Item item = MakeItem(renderer, material, blocks ? &block : nullptr, nullptr, distance);
    // The size before the push is the index the new range will have, so these two lines must keep
    // their order.
    item.strip = int(stripRanges.size());
    stripRanges.push_back({first, count});
    list.push_back(std::move(item));
}

void DrawList::AddParticles(const Camera& camera, const CameraCull& cull,
                            const std::vector<Scene::Particles>& systems) {
    const Transform& eye = *camera.transform().Get();
    const StripBuilder::View view{eye.position(), eye.forward(), camera.orthographic, eye.right(), eye.up()};
    for (const Scene::Particles& p : systems) {
        const ParticleSystemRenderer* renderer = p.renderer.Get();
        const ParticleSystem* system = p.system.Get();
        if (renderer == nullptr || system == nullptr || !Seen(camera, *renderer)) continue;
        // Particles and trails share the distance to the system's position. When their queues are
        // equal too, their sort keys tie and the particles, added first, are drawn before the
        // trails.
        const float distance = (system->transform()->position() - view.eye).Magnitude();
        // The particles with the renderer's material, their trails with its trail material.
        for (const bool trails : {false, true}) {
            if (trails && !system->trails.enabled) break;
            const int first = int(vertices.size()) / StripBuilder::Floats;
            const int count = trails ? ParticleStrips::Trails(*system, view, vertices)
                                     : ParticleStrips::Quads(*system, *renderer, view, vertices);
            if (count == 0) continue;
            if (StripHidden(cull, *renderer, first)) {
                vertices.resize(std::size_t(first) * StripBuilder::Floats);
                // Goes on to the trails: they have a sphere of their own and can be in view when
                // the particles are not.
                continue;
            }
            const Material* material =
                trails ? renderer->trailMaterial.Get() : renderer->sharedMaterial().Get();
            AddStrip(*renderer, material, first, count, distance);
        }
    }
}

// Matches exact types only, so a component derived from one of these classes comes out as Other.
// The answers are remembered across gathers.
DrawList::Scene::Kind DrawList::Scene::KindOf(const std::type_info& type) {
    // Each type is compared by name once; afterwards its type_info's address finds the answer.
    const auto found = kinds.find(&type);
    if (found != kinds.end()) return found->second;
    Kind kind = Kind::Other;
    if (type == typeid(MeshRenderer))
        kind = Kind::MeshRenderer;
    else if (type == typeid(MeshFilter))
        kind = Kind::MeshFilter;
    else if (type == typeid(LineRenderer))
        kind = Kind::Line;
    else if (type == typeid(TrailRenderer))
        kind = Kind::Trail;
    else if (type == typeid(ParticleSystemRenderer))
        kind = Kind::ParticleRenderer;
    else if (type == typeid(ParticleSystem))
        kind = Kind::ParticleSystem;
    else if (type == typeid(LODGroup))
        kind = Kind::LODGroup;
    else if (type == typeid(SkinnedMeshRenderer))
        kind = Kind::Skinned;
    kinds.emplace(&type, kind);
    return kind;
}

// Collects components without testing whether they are enabled; Build does that per camera through
// Seen. Only skinned renderers are checked here, to spare inactive ones the skinning work.
void DrawList::Scene::Gather() {
    meshes.clear();
    lines.clear();
    trails.clear();
    particles.clear();
    lodGroups.clear();
    skinned.clear();
    deformer.Prune();
    // The renderer and filter types are final, so their exact type finds them; a general lookup
    // by type costs more than building the item.
    FindDetail::VisitAll(false, [this](GameObject& object) {
        Ref<MeshRenderer> renderer;
        Ref<MeshFilter> filter;
        Ref<ParticleSystemRenderer> particleRenderer;
        Ref<ParticleSystem> system;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.GetComponentAt(i).Get();
            if (c == nullptr || !c->IsAlive()) continue;
            switch (KindOf(typeid(*c))) {
                case Kind::MeshRenderer:
                    // The first live renderer and the first live filter on an object form the
                    // pair; further ones are ignored. For the particle components below, the last
                    // one found wins.
                    if (!renderer) renderer = Ref<MeshRenderer>(static_cast<MeshRenderer*>(c));
                    break;
                case Kind::MeshFilter:
                    if (!filter) filter = Ref<MeshFilter>(static_cast<MeshFilter*>(c));
                    break;
                case Kind::Line:
                    lines.emplace_back(static_cast<LineRenderer*>(c));
                    break;
                case Kind::Trail:
                    trails.emplace_back(static_cast<TrailRenderer*>(c));
                    break;
                case Kind::ParticleRenderer:
                    particleRenderer = Ref<ParticleSystemRenderer>(static_cast<ParticleSystemRenderer*>(c));
                    break;
                case Kind::ParticleSystem:
                    system = Ref<ParticleSystem>(static_cast<ParticleSystem*>(c));
                    break;
                case Kind::Skinned:
                    // Starts with no mesh and a first bone of -1. Build skips an entry whose mesh
                    // is still null, and takes a negative first bone to mean the vertices were
                    // already deformed on the CPU.
                    skinned.push_back({Ref<SkinnedMeshRenderer>(static_cast<SkinnedMeshRenderer*>(c)),
                                       nullptr, -1, 0, Vector3(), 0.0f});
                    break;
                case Kind::LODGroup:
                    lodGroups.emplace_back(static_cast<LODGroup*>(c));
                    break;
                case Kind::Other:
                    break;
            }
        }
        // The filter may be empty here; Build then finds no mesh and skips the entry. A particle
        // pair needs both halves.
        if (renderer) meshes.push_back({renderer, filter});
        if (particleRenderer && system) particles.push_back({particleRenderer, system});
        return true;
    });
    bones.clear();
    for (Skinned& s : skinned) {
        const SkinnedMeshRenderer* r = s.renderer.Get();
        if (r == nullptr || !r->isActiveAndEnabled()) continue;
        const Mesh* source = r->sharedMesh.Get();
        // The GPU path needs bind poses, few enough of them, and exactly one bone weight per
        // vertex. A mesh that misses any of these goes through the deformer instead.
        const bool gpu = gpuSkinning && source != nullptr && !source->bindposes().empty() &&
                         source->bindposes().size() <= std::size_t(MaxGpuBones) &&
                         source->boneWeights().size() == source->vertices().size() && r->transform();
        if (gpu) {
            PlaceOnGpu(*r, s);
            continue;
        }
        s.mesh = deformer.Deform(*r);
        if (s.mesh != nullptr)
            s.centre = s.mesh->bounds().center, s.radius = s.mesh->bounds().extents.Magnitude();
    }
}

// The bone matrices of one skin, and the sphere its mesh can reach: each bone moves the mesh's
// box centre somewhere and stretches the box by at most its largest axis.
void DrawList::Scene::PlaceOnGpu(const SkinnedMeshRenderer& renderer, Skinned& skin) {
    const Mesh& mesh = *renderer.sharedMesh.Get();
    const auto& binds = mesh.bindposes();
    skin.mesh = &mesh;
    // Stored as an index, not a pointer, because the array can still grow and move while later
    // skins are added. Each matrix takes 12 floats: with 24 floats already present, this skin
    // starts at matrix 2.
    skin.firstBone = int(bones.size() / 12);
    // One matrix more than there are bind poses: the last is the renderer's own transform.
    skin.boneCount = int(binds.size()) + 1;
    const Matrix4x4& rigid = renderer.transform()->localToWorldMatrix();
    const Vector3 centre = mesh.bounds().center;
    Vector3 low, high;
    float stretch = 0.0f;
    for (std::size_t b = 0; b <= binds.size(); ++b) {
        const Transform* bone =
            b < binds.size() && b < renderer.bones.size() ? renderer.bones[b].Get() : nullptr;
        // A bone that is null or beyond the renderer's list falls back to the renderer's own
        // matrix, so every index up to the bone count has a usable entry.
        const Matrix4x4 m = bone != nullptr ? bone->localToWorldMatrix() * binds[b] : rigid;
        const float* e = m.m;
        // Writes the top three rows of the column-ordered matrix one after another, translation
        // last in each row, and drops the fourth row.
        bones.insert(bones.end(),
                     {e[0], e[4], e[8], e[12], e[1], e[5], e[9], e[13], e[2], e[6], e[10], e[14]});
        const Vector3 at = m.MultiplyPoint3x4(centre);
        low = b == 0 ? at : Vector3::Min(low, at);
        high = b == 0 ? at : Vector3::Max(high, at);
        stretch = std::max(stretch, LargestScale(m));
    }
    skin.centre = (low + high) * 0.5f;
    // If the bones carry the box centre to (0,0,0) and (4,0,0), the half diagonal is 2; with
    // extents of length 1 and no stretch the radius is 3.
    skin.radius = (high - low).Magnitude() * 0.5f + mesh.bounds().extents.Magnitude() * stretch;
}

void DrawList::AddMesh(const Renderer& renderer, const std::vector<Ref<Material>>& slots, const Mesh& mesh,
                       const Matrix4x4& model, float distance) {
    const bool blocks = renderer.HasPropertyBlock();
    if (blocks) renderer.GetPropertyBlock(rendererBlock);
    // One item per sub-mesh that has a material slot: three sub-meshes with two slots give two
    // items, and surplus slots are ignored. With no slots at all, one item is still made, with a
    // null material, and shows magenta.
    const int count = std::min(mesh.subMeshCount(), std::max(int(slots.size()), 1));
    for (int s = 0; s < count; ++s) {
        const Material* material = std::size_t(s) < slots.size() ? slots[std::size_t(s)].Get() : nullptr;
        if (blocks) renderer.GetPropertyBlock(slotBlock, s);
        Item item = MakeItem(renderer, material, blocks ? &rendererBlock : nullptr,
                             blocks ? &slotBlock : nullptr, distance);
        item.mesh = &mesh;
        item.subMesh = s;
        item.model = model;
        list.push_back(std::move(item));
    }
}

// Starts from empty lists, so nothing of the previous camera's result survives. The scene is only
// read, but its handles are checked again because objects may have gone since the gather.
void DrawList::Build(const Camera& camera, const Scene& scene) {
    list.clear();
    missing.clear();
    stripRanges.clear();
    vertices.clear();
    resolved.clear();
    blockInputs.clear();
    const Vector3 eye = camera.transform()->position();
    const CameraCull cull(camera);
    // Has to come before the loops below, which ask the result whether a renderer's level is
    // hidden. Lines, trails and particles are not asked about.
    lodCulling.Choose(camera, scene.lodGroups);
    for (const Scene::Meshed& meshed : scene.meshes) {
        const MeshRenderer* renderer = meshed.renderer.Get();
        if (renderer == nullptr || !Seen(camera, *renderer)) continue;
        if (lodCulling.Hides(renderer->GetInstanceID())) continue;
        const MeshFilter* filter = meshed.filter.Get();
        const Mesh* mesh = filter != nullptr ? filter->sharedMesh.Get() : nullptr;
        if (mesh == nullptr || mesh->vertices().empty()) continue;
        // The mesh's centre placed by the renderer's matrix: as far as its bounds' centre, without
        // building the world box.
        const Matrix4x4 model = renderer->transform()->localToWorldMatrix();
        const Vector3 centre = model.MultiplyPoint3x4(mesh->bounds().center);
        // A cube with half-size 0.5 has extents of length about 0.87; at scale 2 the sphere's
        // radius is about 1.73.
        if (cull.Hides(LayerOf(*renderer), centre, mesh->bounds().extents.Magnitude() * LargestScale(model)))
            continue;
        AddMesh(*renderer, renderer->sharedMaterials(), *mesh, model, (centre - eye).Magnitude());
    }
    for (const Scene::Skinned& skin : scene.skinned) {
        const SkinnedMeshRenderer* renderer = skin.renderer.Get();
        if (renderer == nullptr || skin.mesh == nullptr || !Seen(camera, *renderer)) continue;
        if (lodCulling.Hides(renderer->GetInstanceID())) continue;
        if (cull.Hides(LayerOf(*renderer), skin.centre, skin.radius)) continue;
        // Skinned vertices come out in world space, from the CPU or from the bone matrices.
        const std::size_t first = list.size();
        AddMesh(*renderer, renderer->sharedMaterials(), *skin.mesh, Matrix4x4::identity,
                (skin.centre - eye).Magnitude());
        if (skin.firstBone < 0) continue;
        for (std::size_t i = first; i < list.size(); ++i) {
            // By now the gather is finished and the bone array no longer grows, so a direct
            // pointer holds until the scene is gathered again.
            list[i].bones = scene.bones.data() + std::size_t(skin.firstBone) * 12;
            list[i].boneCount = skin.boneCount;
        }
    }
    AddStrips(camera, cull, scene.lines);
    AddStrips(camera, cull, scene.trails);
    AddParticles(camera, cull, scene.particles);
    // Sorted by one number each, then moved once into that order: items are too large to shuffle.
    // The number packs the queue (13 bits), the distance (its float bits, which order like the
    // value for distances >= 0; inverted for back to front) and the index (19 bits), so equal
    // queues and distances keep the order found, as a stable sort would.
    keys.clear();
    const bool packable = list.size() < (std::size_t(1) << 19);
    for (std::uint32_t i = 0; i < list.size(); ++i) {
        const Item& item = list[i];
        std::uint32_t bits = 0;
        // An infinite or NaN distance becomes a huge finite one, so it sorts as farthest instead
        // of upsetting the order of the bits.
        const float d = std::isfinite(item.distance) ? std::max(item.distance, 0.0f) : 3.0e38f;
        std::memcpy(&bits, &d, sizeof bits);
        // Distances 1 and 2 have the bits 3F800000 and 40000000; inverted they are C07FFFFF and
        // BFFFFFFF, so the farther item now has the smaller key and is drawn first.
        if (item.transparent) bits = ~bits;
        // Clamped to the 13 bits the key has room for; the item's own queue is left as it is. 13 +
        // 32 + 19 bits fill the 64 exactly.
        const std::uint64_t queue = std::uint64_t(std::clamp(item.queue, 0, 8191));
        keys.push_back(packable ? (queue << 51) | (std::uint64_t(bits) << 19) | i
                                : (queue << 51) | (std::uint64_t(bits) << 19));
    }
    if (packable) {
        std::sort(keys.begin(), keys.end());
    } else {
        // Too many items for the index's bits: the order of equal keys comes from a stable sort.
        std::vector<std::uint32_t> order(list.size());
        for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](std::uint32_t x, std::uint32_t y) { return keys[x] < keys[y]; });
        // Replaces the sort keys with the sorted indices. This must wait until the sort is done,
        // because its comparison reads the keys.
        for (std::uint32_t i = 0; i < order.size(); ++i) keys[i] = order[i];
    }
    // Packed keys carry the index in their low 19 bits; in the other case the whole key is the
    // index by now.
    const std::uint64_t indexMask = packable ? (std::uint64_t(1) << 19) - 1 : ~std::uint64_t(0);
    sorted.clear();
    sorted.reserve(list.size());
    // Each index occurs exactly once, so no item is moved from twice.
    for (const std::uint64_t k : keys) sorted.push_back(std::move(list[std::size_t(k & indexMask)]));
    std::swap(list, sorted);
}
