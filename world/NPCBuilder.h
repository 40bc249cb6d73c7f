#pragma once
#include <array>
#include <string_view>
#include <utility>

namespace Orvex {

// The catalogue of roadside characters; for now only its character categories, which also key
// the traffic's driver figures.
class NPCBuilder {
public:
    // Character categories (there is no 0).
    enum class NPCCategory {
        People = 1,
        Police = 2,
        Repairman = 3,
        Biker = 4,
        Fireman = 5,
        DumpTruck = 6,
        Excavator = 7,
        Forklift = 8,
        Grader = 9,
        RoadRoller = 10,
        Emergency = 11,
    };

    static constexpr std::array<std::pair<std::string_view, NPCCategory>, 11> CategoryNames{{
        {"People", NPCCategory::People},
        {"Police", NPCCategory::Police},
        {"Repairman", NPCCategory::Repairman},
        {"Biker", NPCCategory::Biker},
        {"Fireman", NPCCategory::Fireman},
        {"DumpTruck", NPCCategory::DumpTruck},
        {"Excavator", NPCCategory::Excavator},
        {"Forklift", NPCCategory::Forklift},
        {"Grader", NPCCategory::Grader},
        {"RoadRoller", NPCCategory::RoadRoller},
        {"Emergency", NPCCategory::Emergency},
    }};

    // The member name of a category, "" for a value outside the list.
    static constexpr std::string_view CategoryName(NPCCategory category) {
        for (const auto& [name, value] : CategoryNames)
            if (value == category) return name;
        return {};
    }
};

}  // namespace Orvex
