/*
 * Holds the special cases of each truck model as an ordered list of rules and finds the one that
 * fits a truck. The rows are built once, on first use, and then only read; Find walks them from
 * the top and returns the first match, so specific rows must stand before general ones. Fields a
 * row leaves alone keep the defaults of TruckModelRule.
 */
#include "truck/TruckModelTable.h"

#include <vector>

namespace Orvex {

namespace {

using P = TruckModelRule::Placeholder;
constexpr P ScaniaGrills[] = {{"GrillsTop", PlaceholderSource::Model}};
constexpr P RTLegendSlots[] = {{"GrillsTop", PlaceholderSource::Model},
                               {"Spoiler", PlaceholderSource::Cabin}};
// The empty slot name matches any slot, so an entry placed after this one would not be reached.
constexpr P EverySlotByCabin[] = {{"", PlaceholderSource::Cabin}};
constexpr P WindshieldByCabin[] = {{"Windshield", PlaceholderSource::Cabin}};
constexpr P SpoilersByCabin[] = {{"SpoilerTop", PlaceholderSource::Cabin},
                                 {"SpoilerMiddle", PlaceholderSource::Cabin}};

// Builds the row for one of the two cabs: keep names the cabin and interior that stay, drop those
// destroyed. Any keep other than "R" gets the "S" paths.
TruckModelRule ScaniaCab(std::string_view model, int year, std::string_view keep, std::string_view drop) {
    TruckModelRule rule;
    rule.brand = "Scania";
    rule.model = model;
    rule.year = year;
    rule.cabinKeep = keep;
    rule.cabinDrop = drop;
    rule.windshieldChassis = "8x4";
    rule.wipers = keep == "R" ? "Cabin/R/Wipers" : "Cabin/S/Wipers";
    rule.sideWindows = keep == "R" ? "Cabin/R/Windows/WindowsSide" : "Cabin/S/Windows/WindowsSide";
    rule.interiorKeep = keep;
    rule.interiorDrop = drop;
    rule.interiorRaised = keep == "S";
    rule.placeholders = ScaniaGrills;
    // Only the 2016 rows name roof folders and a chassis without a roof; the rows for any year
    // keep those fields empty.
    if (year == 2016) {
        rule.roofFolder = keep == "R" ? "R/Normal" : "S/Normal";
        rule.roofLodFolder = keep == "R" ? "R.LOD/Normal" : "S.LOD/Normal";
        rule.noRoofChassis = "8x4";
        rule.ao = AmbientOcclusion::Scania2016;
    }
    // The other rows leave this unset, which makes the side window use the interior's own value.
    if (keep == "S" && year == 2016) rule.sideWindowBase = Vector2(0.6396196f, -0.098f);
    return rule;
}

// Starts a plain row whose wipers sit directly under "Wipers"; callers clear or add fields before
// storing it.
TruckModelRule Row(std::string_view brand, std::string_view model, int year) {
    TruckModelRule rule;
    rule.brand = brand;
    rule.model = model;
    rule.year = year;
    rule.wipers = "Wipers";
    return rule;
}

// Order decides the result. Model "R" of 2018 fails the 2016 row and takes the any-year row below
// it; moved up, that any-year row would also catch 2016.
std::vector<TruckModelRule> BuildRows() {
    std::vector<TruckModelRule> rows;
    rows.push_back(ScaniaCab("R", 2016, "R", "S"));
    rows.push_back(ScaniaCab("R", 0, "R", "S"));
    rows.push_back(ScaniaCab("S", 2016, "S", "R"));
    rows.push_back(ScaniaCab("S", 0, "S", "R"));

    TruckModelRule legend = Row("Scania", "RT-Legend", 0);
    legend.roofFolder = "Normal";
    // The rule keeps only a view of this array, which is valid in every copy of the row because
    // the array has static storage.
    legend.placeholders = RTLegendSlots;
    legend.cases = ModelCase::MirrorShadowsOnly | ModelCase::SpoilerAndSkirtParts;
    legend.barSet = "Scania-R-Series-Old";
    legend.ao = AmbientOcclusion::RTLegend;
    rows.push_back(legend);

    // These two rows match any model of the brand, so they must follow its named models. An empty
    // wipers path means none are re-parented.
    TruckModelRule scania2016 = Row("Scania", "", 2016);
    scania2016.wipers = "";
    scania2016.placeholders = ScaniaGrills;
    scania2016.ao = AmbientOcclusion::Scania2016;
    rows.push_back(scania2016);
    TruckModelRule scania = Row("Scania", "", 0);
    scania.wipers = "";
    scania.placeholders = ScaniaGrills;
    rows.push_back(scania);

    TruckModelRule actros2011 = Row("Mercedes", "Actros", 2011);
    actros2011.roofFolder = "Normal";
    actros2011.noRoofChassis = "8x4";
    actros2011.barBumperChassis = "8x4";
    rows.push_back(actros2011);
    rows.push_back(Row("Mercedes", "Actros", 0));

    TruckModelRule axor2006 = Row("Mercedes", "Axor", 2006);
    axor2006.roofSelection = false;
    axor2006.cases = ModelCase::AirIntakeHinges;
    rows.push_back(axor2006);
    rows.push_back(Row("Mercedes", "Axor", 0));

    TruckModelRule fmax = Row("Ford", "Fmax", 0);
    fmax.roofSelection = false;
    rows.push_back(fmax);

    TruckModelRule tgx = Row("Man", "TGX", 2020);
    tgx.roofFolder = "Normal";
    tgx.placeholders = EverySlotByCabin;
    rows.push_back(tgx);

    TruckModelRule tga = Row("Man", "TGA", 2002);
    tga.roofSelection = false;
    tga.cases = ModelCase::SpoilerDoorVariant;
    rows.push_back(tga);

    TruckModelRule fh16 = Row("Volvo", "FH16", 2012);
    fh16.roofFolder = "Normal";
    fh16.placeholders = WindshieldByCabin;
    fh16.cases = ModelCase::GrillVariants;
    rows.push_back(fh16);

    TruckModelRule xf = Row("Daf", "XF", 2013);
    xf.roofFolder = "Normal";
    xf.placeholders = SpoilersByCabin;
    rows.push_back(xf);
    return rows;
}

const std::vector<TruckModelRule>& Table() {
    // Built once and not changed afterwards, so the references and spans handed out stay valid
    // until the program ends.
    static const std::vector<TruckModelRule> rows = BuildRows();
    return rows;
}

}  // namespace

std::optional<PlaceholderSource> TruckModelRule::PlaceholderFor(std::string_view slot) const {
    for (const Placeholder& entry : placeholders)
        if (entry.slot.empty() || entry.slot == slot) return entry.source;
    // No entry fits the slot, which differs from an entry that asks for the model or cabin name.
    return std::nullopt;
}

std::string TruckModelRule::BarSetName(std::string_view brandName, std::string_view modelName,
                                       int modelYear) const {
    // A shared name wins over the truck's own. Otherwise brand "A", model "B" and year 2012 give
    // "A-B-2012".
    if (!barSet.empty()) return std::string(barSet);
    return std::string(brandName) + "-" + std::string(modelName) + "-" + std::to_string(modelYear);
}

const TruckModelRule& TruckModelTable::Find(std::string_view brand, std::string_view model, int year) {
    for (const TruckModelRule& rule : Table()) {
        if (rule.brand != brand) continue;
        // An empty model or a year of 0 in the row matches anything; names must otherwise be
        // equal, case included.
        if (!rule.model.empty() && rule.model != model) continue;
        if (rule.year != 0 && rule.year != year) continue;
        return rule;
    }
    // Static, so the returned reference outlives the call just as one into the table does.
    static const TruckModelRule none;
    return none;
}

std::span<const TruckModelRule> TruckModelTable::Rows() {
    return Table();
}

}  // namespace Orvex
