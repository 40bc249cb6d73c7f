#include "engine/platform/DrawList.h"

#include <algorithm>
#include <string_view>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

bool DrawList::IsUnlit(const std::string& shaderName) {
    constexpr std::string_view unlit[] = {"Unlit", "Sprites/", "UI/", "Particles/", "Skybox/"};
    for (std::string_view prefix : unlit)
        if (std::string_view(shaderName).starts_with(prefix)) return true;
    return shaderName.find("Unlit") != std::string::npos;
}

void DrawList::Build(const Camera& camera, const std::vector<Ref<MeshRenderer>>& renderers) {
    list.clear();
    missing.clear();
    const Vector3 eye = camera.transform()->position();
    MaterialPropertyBlock rendererBlock, slotBlock;
    for (const Ref<MeshRenderer>& handle : renderers) {
        const MeshRenderer* renderer = handle.Get();
        if (renderer == nullptr || !renderer->isActiveAndEnabled()) continue;
        const GameObject* object = renderer->gameObject().Get();
        if (object == nullptr || !(camera.cullingMask & (1u << (unsigned(object->layer()) & 31u)))) continue;
        const MeshFilter* filter = object->GetComponent<MeshFilter>().Get();
        const Mesh* mesh = filter != nullptr ? filter->sharedMesh.Get() : nullptr;
        if (mesh == nullptr || mesh->vertices().empty()) continue;
        const bool blocks = renderer->HasPropertyBlock();
        if (blocks) renderer->GetPropertyBlock(rendererBlock);
        const Matrix4x4 model = renderer->transform()->localToWorldMatrix();
        const float distance = (renderer->bounds().center - eye).Magnitude();
        const auto& slots = renderer->sharedMaterials();
        const int count = std::min(mesh->subMeshCount(), std::max(int(slots.size()), 1));
        bool reported = false;
        for (int s = 0; s < count; ++s) {
            const Material* material = std::size_t(s) < slots.size() ? slots[std::size_t(s)].Get() : nullptr;
            const Shader* shader = material != nullptr ? material->shader().Get() : nullptr;
            Item item{mesh, s, model, {}, 2000, distance, false, false, renderer->GetInstanceID()};
            if (shader == nullptr) {
                item.inputs.color = Color(1, 0, 1, 1);
                if (!reported) missing.push_back(renderer);
                reported = true;
            } else {
                if (blocks) renderer->GetPropertyBlock(slotBlock, s);
                item.inputs = MaterialInputs::Resolve(*material, blocks ? &rendererBlock : nullptr,
                                                      blocks ? &slotBlock : nullptr);
                item.queue = material->renderQueue();
                item.lit = !IsUnlit(shader->name());
                item.transparent = item.queue >= 2500;
            }
            list.push_back(std::move(item));
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        return a.transparent ? a.distance > b.distance : a.distance < b.distance;
    });
}
