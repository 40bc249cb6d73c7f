/*
 * Manages a renderer's material slots, its private material copies and its property blocks. Shared
 * accessors read and write the slots directly, while the instancing ones go through one helper
 * that swaps a slot's material for a copy and records the pair. Those pairs let later calls find
 * the same copy again and let OnDestroy release what the renderer made. Property blocks are kept
 * apart from the slots, one for the whole renderer and an optional one per index.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

Ref<Material> Renderer::sharedMaterial() const {
    return slots.empty() ? Ref<Material>() : slots[0];
}

void Renderer::SetSharedMaterial(Ref<Material> value) {
    // Only an empty list grows; otherwise slots 1 and up keep their materials.
    if (slots.empty()) slots.resize(1);
    slots[0] = value;
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> values) {
    // Existing copies stay in `instances` after the slots are replaced. If material A was copied
    // earlier and is assigned again, `material()` hands back that earlier copy with the values
    // written to it.
    slots = std::move(values);
}

// With slots [A, A], the first `material()` call makes A', records (A, A') and leaves [A', A]. A
// following `materials()` finds A' already in slot 0 and reuses it for slot 1, giving [A', A']. A
// bad index or an empty slot gives an empty handle.
Ref<Material> Renderer::InstanceOfSlot(std::size_t slot) {
    if (slot >= slots.size() || !slots[slot]) return {};
    for (const auto& [original, copy] : instances) {
        // The slot already holds this renderer's copy: hand it out again.
        if (copy == slots[slot]) return copy;
        // A material copied for another slot is reused, so one material in two slots stays one.
        if (original == slots[slot] && copy) return slots[slot] = copy;
    }
    Ref<Material> copy = Material::CreateCopy(slots[slot]);
    copy->SetName(slots[slot]->name() + " (Instance)");
    // The pair has to be recorded before the slot is overwritten, because the slot is where the
    // original handle is read from.
    instances.emplace_back(slots[slot], copy);
    slots[slot] = copy;
    return copy;
}

Ref<Material> Renderer::material() {
    return InstanceOfSlot(0);
}

std::vector<Ref<Material>> Renderer::materials() {
    for (std::size_t i = 0; i < slots.size(); ++i) InstanceOfSlot(i);
    return slots;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& value) {
    block = value;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& value, int materialIndex) {
    if (materialIndex < 0) return SetPropertyBlock(value);
    // Setting index 2 on an empty list makes three entries, with 0 and 1 left unset. The length
    // follows the highest index used, not the number of material slots.
    if (slotBlocks.size() <= std::size_t(materialIndex)) slotBlocks.resize(std::size_t(materialIndex) + 1);
    slotBlocks[std::size_t(materialIndex)] = value;
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out) const {
    out = block.value_or(MaterialPropertyBlock());
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    if (materialIndex < 0) return GetPropertyBlock(out);
    const std::size_t i = std::size_t(materialIndex);
    // A slot without a block yields an empty one; the renderer-wide block is not used as a
    // fallback. `out` is overwritten in either case.
    out = i < slotBlocks.size() ? slotBlocks[i].value_or(MaterialPropertyBlock()) : MaterialPropertyBlock();
}

// A block that was set but holds nothing counts as none, both for the renderer and for a slot.
bool Renderer::HasPropertyBlock() const {
    if (block && !block->isEmpty()) return true;
    for (const auto& b : slotBlocks)
        if (b && !b->isEmpty()) return true;
    return false;
}

Bounds Renderer::bounds() const {
    const Transform* t = transform().Get();
    // The base class has nothing to draw, so this is a box of zero size at the transform's
    // position.
    return Bounds(t != nullptr ? t->position() : Vector3(), Vector3());
}

// Only the copies are released. The originals may be in use by other renderers and are left alone,
// and a copy that was already released reads empty and is skipped.
void Renderer::OnDestroy() {
    for (const auto& [original, copy] : instances)
        if (copy) RuntimeAssets::Release(copy);
    instances.clear();
}

// The materials are bound through the shared accessors, so reading this property does not create
// per-renderer copies as `materials()` would.
void Renderer::Reflect(TypeBuilder<Renderer>& type) {
    type.Base<Behaviour>()
        .Property("sharedMaterials", &Renderer::sharedMaterials, &Renderer::SetSharedMaterials)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("reflectionProbeUsage", &Renderer::reflectionProbeUsage)
        .Field("probeAnchor", &Renderer::probeAnchor)
        .Field("lightProbeUsage", &Renderer::lightProbeUsage)
        .Field("sortingOrder", &Renderer::sortingOrder)
        .Field("sortingLayerName", &Renderer::sortingLayerName);
}
