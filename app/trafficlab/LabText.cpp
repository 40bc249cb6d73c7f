/*
 * Turns values into the texts that reports print, and category names back into values. Vectors and
 * colours are built from the single-float Text, so the number format is decided in one place. Both
 * category directions look the enum up in the type registry on each call.
 */
#include "app/trafficlab/LabText.h"

#include <typeindex>

#include "engine/core/Invariant.h"
#include "engine/scene/TypeRegistry.h"

namespace TrafficLab {
namespace {

using Category = Orvex::TrafficEnums::VehicleCategory;

const EnumInfo* Categories() {
    return TypeRegistry::Global().FindEnum(std::type_index(typeid(Category)));
}

}  // namespace

std::string Flag(bool on) {
    return on ? "1" : "0";
}

std::string Text(float value) {
    return Invariant::ToString(value);
}

std::string Text(Vector3 value) {
    return Text(value.x) + "," + Text(value.y) + "," + Text(value.z);
}

std::string Text(Color value) {
    return Text(value.r) + "," + Text(value.g) + "," + Text(value.b) + "," + Text(value.a);
}

std::string CategoryName(Category category) {
    if (const EnumInfo* info = Categories())
        if (const auto* member = info->Find(std::int64_t(category))) return member->name;
    // The number stands in when the enum is not registered or has no member of this value.
    return std::to_string(int(category));
}

std::optional<Category> CategoryOf(const std::string& name) {
    const EnumInfo* info = Categories();
    if (info == nullptr) return std::nullopt;
    const auto value = info->ValueOf(name);
    if (!value) return std::nullopt;
    return Category(*value);
}

}  // namespace TrafficLab
