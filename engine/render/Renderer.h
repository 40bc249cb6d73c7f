#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Bounds.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderEnums.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Material;
class Transform;

// What draws something with an ordered list of material slots.
//
// Shared and instanced materials:
// - `sharedMaterial()` / `sharedMaterials()` give the slots as they are; writes through them reach
//   every renderer that shares the material.
// - `material()` / `materials()` first replace each slot's material by a copy of its own, named
//   "Name (Instance)", made once per renderer and slot; later reads give the same copy. Writes
//   through a copy reach only this renderer.
// - Copies belong to the renderer and are freed with it.
// Property blocks (`SetPropertyBlock`) add values on top of the materials without changing them.
class Renderer : public Behaviour {
public:
    Ref<Material> sharedMaterial() const;
    void SetSharedMaterial(Ref<Material> value);
    const std::vector<Ref<Material>>& sharedMaterials() const { return slots; }
    void SetSharedMaterials(std::vector<Ref<Material>> values);
    // The first slot's own copy (empty when the slot is empty).
    Ref<Material> material();
    // Assigns the first slot as given (the renderer takes no copy of it).
    void SetMaterial(Ref<Material> value) { SetSharedMaterial(value); }
    std::vector<Ref<Material>> materials();
    void SetMaterials(std::vector<Ref<Material>> values) { SetSharedMaterials(std::move(values)); }

    // For the whole renderer, or for one material slot (index >= 0).
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void SetPropertyBlock(const MaterialPropertyBlock& block, int materialIndex);
    // Copies the renderer's block (or the slot's) into `block`; an empty block when none is set.
    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    void GetPropertyBlock(MaterialPropertyBlock& block, int materialIndex) const;
    bool HasPropertyBlock() const;

    // Set by a drawing backend after each frame; headless always false.
    bool isVisible() const { return visible; }
    void SetVisibleByBackend(bool value) { visible = value; }

    // World-space box of what it draws (from its mesh or its own points); the transform's position
    // when it has nothing to draw.
    virtual Bounds bounds() const;

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    ReflectionProbeUsage reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    Ref<Transform> probeAnchor;  // where probes are sampled from; the renderer's own centre when empty
    LightProbeUsage lightProbeUsage = LightProbeUsage::BlendProbes;
    int sortingOrder = 0;
    int sortingLayerID = 0;
    std::string sortingLayerName = "Default";
    std::uint32_t renderingLayerMask = 1;

    void OnDestroy() override;

    static void Reflect(TypeBuilder<Renderer>& type);

protected:
    Renderer() { SetFrameSteps(FrameSteps::None); }

private:
    Ref<Material> InstanceOfSlot(std::size_t slot);

    std::vector<Ref<Material>> slots;
    std::vector<std::pair<Ref<Material>, Ref<Material>>> instances;  // (shared material, the renderer's copy)
    std::optional<MaterialPropertyBlock> block;
    std::vector<std::optional<MaterialPropertyBlock>> slotBlocks;
    bool visible = false;
};
