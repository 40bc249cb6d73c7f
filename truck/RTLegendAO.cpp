/*
 * Puts one occlusion texture on the body materials of the truck on the same object; it checks the
 * colour material alone for the skin shader, so that shader must be set before SetAO is called.
 */
#include "truck/RTLegendAO.h"

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Reflection.h"
#include "truck/TruckShaders.h"
#include "truck/VehicleController.h"

namespace Orvex {

void RTLegendAO::SetAO() {
    const Ref<VehicleController> truck = GetComponent<VehicleController>();
    if (!truck || !TruckShaders::HasSkinShader(truck->colorMaterial)) return;
    for (const Ref<Material>& material : {truck->colorMaterial, truck->partsMaterial, truck->parts2Material})
        if (material) material->SetTexture("_AO", Ref<Texture>(ao.Get()));
}

void RTLegendAO::Reflect(TypeBuilder<RTLegendAO>& type) {
    type.Base<Behaviour>().Field("ao", &RTLegendAO::ao);
}

}  // namespace Orvex
