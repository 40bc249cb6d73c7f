#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Vector2.h"

namespace Orvex {

// Which name fills the "{0}" of an accessory slot's path.
enum class PlaceholderSource { Model, Cabin };

// The model-specific cases of accessories and bars, one flag each.
enum class ModelCase : unsigned {
    None = 0,
    MirrorShadowsOnly = 1 << 0,     // "Mirrors" items "Plastic_2"/"Colored_2": top mirror casts shadows only
    SpoilerAndSkirtParts = 1 << 1,  // "SpoilerBottom" extension on Topline; "Skirts" hide the exhaust
    GrillVariants = 1 << 2,         // "Grills" choose one child of "Chassis/Parts/Grills"
    SpoilerDoorVariant = 1 << 3,    // "Spoiler" "SpoilerTop" follows the "DoorBottom" paint
    AirIntakeHinges = 1 << 4,       // 4x2: the air intake swaps the AdBlue tank and spoiler hinges
};
constexpr ModelCase operator|(ModelCase a, ModelCase b) {
    return ModelCase(unsigned(a) | unsigned(b));
}
constexpr bool Has(ModelCase set, ModelCase flag) {
    return (unsigned(set) & unsigned(flag)) != 0;
}

enum class AmbientOcclusion { None, Scania2016, RTLegend };

// Every per-model rule of the truck assembly, keyed by Brand, Model and optional Year.
struct TruckModelRule {
    struct Placeholder {
        std::string_view slot;  // empty: every slot
        PlaceholderSource source;
    };

    std::string_view brand;
    std::string_view model;  // empty: every model of the brand
    int year = 0;            // 0: every year

    // Cabin variants: the kept cabin child and the one destroyed, with the chassis whose windshields
    // follow the cabin.
    std::string_view cabinKeep, cabinDrop;
    std::string_view windshieldChassis;
    // Wipers re-parented to the truck root ("Cabin/R/Wipers", "Wipers" or none).
    std::string_view wipers;
    std::string_view sideWindows = "Cabin/Windows/WindowsSide";
    // Roofs: no selection at all, or the variant folder and low-detail folder; on `noRoofChassis` no
    // roof is selected.
    bool roofSelection = true;
    std::string_view roofFolder, roofLodFolder;
    std::string_view noRoofChassis;
    // Interior variants under "Interior/Base2": kept and destroyed; the raised "S" interior.
    std::string_view interiorKeep, interiorDrop;
    bool interiorRaised = false;
    // Placeholders of accessory paths, first matching slot wins.
    std::span<const Placeholder> placeholders;
    ModelCase cases = ModelCase::None;
    // Bars: the shared bar set's name (empty: Brand-Model-Year) and the chassis whose bumpers make
    // room for a "MultiBar" or "BullBar".
    std::string_view barSet;
    std::string_view barBumperChassis;
    AmbientOcclusion ao = AmbientOcclusion::None;
    // The exterior side window's base placement; none: the interior's own value.
    std::optional<Vector2> sideWindowBase;

    std::optional<PlaceholderSource> PlaceholderFor(std::string_view slot) const;
    std::string BarSetName(std::string_view brandName, std::string_view modelName, int modelYear) const;
};

// The table of rules. A truck takes the first row whose brand, model (or any) and year (or any)
// match; a truck matching none takes the default rule (no special case).
class TruckModelTable {
public:
    static const TruckModelRule& Find(std::string_view brand, std::string_view model, int year);
    static std::span<const TruckModelRule> Rows();
};

}  // namespace Orvex
