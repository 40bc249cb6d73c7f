// The skin step of a configurable truck (part of LoadVehicle).
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/Resources.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/store/Folders.h"
#include "foundation/Prefs.h"
#include "truck/ConfigNotation.h"
#include "truck/LoadVehicle.h"
#include "truck/RTLegendAO.h"
#include "truck/ScaniaAO.h"
#include "truck/TruckModelTable.h"
#include "truck/TruckShaders.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

constexpr const char* Tag = "LoadVehicle";
// The skin folders of a player who never chose a truck.
constexpr const char* DefaultSkinFolders = "Orvex@Truck";
constexpr int SkinSize = 2048;

// Leaves out materials that are not set, so SetShader and SetSkin can use each entry without a
// check. No truck gives an empty list, and both then do nothing.
std::vector<Ref<Material>> BodyMaterials(const Ref<VehicleController>& truck) {
    std::vector<Ref<Material>> materials;
    if (!truck) return materials;
    for (const Ref<Material>& material : {truck->colorMaterial, truck->partsMaterial, truck->parts2Material})
        if (material) materials.push_back(material);
    return materials;
}

// The shader is looked up once for the whole list; when it is not found, the materials keep the
// one they have.
void SetShader(const std::vector<Ref<Material>>& materials, const char* name) {
    const Ref<Shader> shader = Shader::Find(name);
    if (!shader) {
        Log::Error(Tag, "no shader \"{0}\"", std::string(name));
        return;
    }
    for (const Ref<Material>& material : materials) material->SetShader(shader);
}

void SetSkin(const std::vector<Ref<Material>>& materials, const Ref<Texture>& skin) {
    for (const Ref<Material>& material : materials) material->SetTexture("_Skin", skin);
}

// A folder name taken from stored text: one plain segment.
bool IsBareName(std::string_view name) {
    // The name becomes one segment of a file path, so separators, "." and ".." are refused: "Blue"
    // passes, "a/b" and ".." do not. The empty name is refused as well, which also catches a pair
    // without "@".
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

// Chooses between the plain and the skinned look. The skin shader goes on first, then the texture
// for its "_Skin" slot, then the occlusion. The plain branches return early and so never reach the
// occlusion step.
void LoadVehicle::_SetSkinShader(bool hasSkin) {
    if (!isCLDVehicle) return;
    const std::vector<Ref<Material>> materials = BodyMaterials(vehicleController);
    if (!hasSkin) {
        SetShader(materials, TruckShaders::Plain);
        return;
    }
    SetShader(materials, TruckShaders::WithSkin);
    if (ConfigNotation::IsUserSkin(jstrkDetail.Skin)) {
        // The skin shader is already on the materials here, so a user image that cannot be used
        // has to be answered by putting the plain shader back.
        if (!ApplyUserSkin()) {
            SetShader(materials, TruckShaders::Plain);
            return;
        }
    } else {
        const std::string path = ModelFolder() + "/Accessories/Skins/" + jstrkDetail.Skin + "/Skin";
        Ref<Texture2D> skin;
        // A path that CleanPath refuses is not loaded. The materials then get a null "_Skin" and,
        // unlike with a failed user image, keep the skin shader.
        if (Resources::CleanPath(path)) skin = Resources::Load<Texture2D>(path);
        SetSkin(materials, Ref<Texture>(skin.Get()));
    }
    ApplyAmbientOcclusion();
}

// The user's image for the skin: "<data>/Skins/<first>/<second>/<file>". False when there is none
// or it cannot be used (the truck then keeps its plain shader).
bool LoadVehicle::ApplyUserSkin() {
    const std::string pair =
        Prefs::CurrentVehicle() != 0 ? Prefs::CurrentVehicleDisplayName() : std::string(DefaultSkinFolders);
    // Splits at the first "@": "Orvex@Truck" gives "Orvex" and "Truck", while "A@B@C" gives "A"
    // and "B@C". Without an "@" both halves stay empty and the check below turns them down.
    const auto at = pair.find('@');
    const std::string first = at == std::string::npos ? std::string() : pair.substr(0, at);
    const std::string second = at == std::string::npos ? std::string() : pair.substr(at + 1);
    if (!IsBareName(first) || !IsBareName(second)) {
        Log::Error(Tag, "the skin folders \"{0}\" are not two plain names joined by \"@\"; no skin", pair);
        return false;
    }
    // Forward slashes are dropped, so "/red.png" becomes "red.png". A backslash is not removed and
    // makes the name fail the check.
    const std::string fileName = Invariant::Replace(jstrkDetail.Skin, "/", "");
    if (!IsBareName(fileName)) {
        Log::Error(Tag, "the skin file \"{0}\" is not a plain name; no skin", jstrkDetail.Skin);
        return false;
    }
    const std::filesystem::path file = Folders::PersistentData() / "Skins" / first / second / fileName;
    std::error_code error;
    // A missing file returns without a log entry, unlike the failures after it. The error_code
    // overloads report trouble through their result instead of throwing.
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const auto size = std::filesystem::file_size(file, error);
    // The size is checked before reading, so an oversized file is never brought into memory.
    if (error || size > Texture2D::MaxImageFileBytes) {
        Log::Error(Tag, "the skin image {0} cannot be read or is too large; no skin", file.string());
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    auto texture = std::make_unique<Texture2D>(SkinSize, SkinSize, TextureFormat::RGBA32, false);
    // Until Keep takes it over, the texture belongs to the unique_ptr, so the return on a failed
    // decode also frees it.
    if (!texture->LoadImage(bytes)) {
        // The decoder has logged the error; this names the file.
        Log::Warning(Tag, "the skin image {0} does not decode; no skin", file.string());
        return false;
    }
    texture->SetName(fileName);
    // Ownership passes to RuntimeAssets here; the materials are given the kept texture, not the
    // emptied local pointer.
    const Ref<Texture2D> kept = RuntimeAssets::Keep(std::move(texture));
    SetSkin(BodyMaterials(vehicleController), Ref<Texture>(kept.Get()));
    return true;
}

// Hands over to the occlusion component that the model's rule names; a truck without that
// component is left as it is. It has to run after the skin shader is set, because
// RTLegendAO::SetAO does nothing without it.
void LoadVehicle::ApplyAmbientOcclusion() {
    if (!truck) return;
    switch (Rule().ao) {
        // Two sets are told apart: model "R" selects "R", and every other model name selects "S".
        case AmbientOcclusion::Scania2016:
            if (const Ref<ScaniaAO> ao = truck->GetComponent<ScaniaAO>())
                ao->SetAO(jstrk.Model == "R" ? "R" : "S");
            break;
        case AmbientOcclusion::RTLegend:
            if (const Ref<RTLegendAO> ao = truck->GetComponent<RTLegendAO>()) ao->SetAO();
            break;
        case AmbientOcclusion::None:
            break;
    }
}

}  // namespace Orvex
