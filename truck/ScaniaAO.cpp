/*
 * Picks one of two occlusion textures by cabin model and puts it on the materials of the
 * VehicleController that shares this object.
 */
#include "truck/ScaniaAO.h"

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflection.h"
#include "truck/TruckShaders.h"
#include "truck/VehicleController.h"

namespace Orvex {

void ScaniaAO::SetAO(std::string_view model) {
    const Ref<VehicleController> truck = GetComponent<VehicleController>();
    // The truck is tested first because the shader check reads its material.
    if (!truck || !TruckShaders::HasSkinShader(truck->colorMaterial)) return;
    // The match is exact, so "r" or an empty model also selects Sao.
    const Ref<Texture> ao(model == "R" ? Rao.Get() : Sao.Get());
    for (const Ref<Material>& material : {truck->colorMaterial, truck->partsMaterial})
        if (material) material->SetTexture("_AO", ao);
}

void ScaniaAO::Reflect(TypeBuilder<ScaniaAO>& type) {
    type.Base<Behaviour>().Field("Rao", &ScaniaAO::Rao).Field("Sao", &ScaniaAO::Sao);
}

}  // namespace Orvex
