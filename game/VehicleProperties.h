#pragma once
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "foundation/DisplayableStat.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The kind of jobs a truck can do.
enum class JobType { Bus = 0, Truck = 1, Car = 2 };

// One truck of the catalogue: id, shown texts, energy capacity, price, job kind and stat rows.
struct VehicleProperties {
    bool comingSoon = false;  // listed but never owned automatically
    std::string vehicleID;    // part of the profile's stored keys
    std::string displayName;
    std::string vehicleDescription;
    int maxEnergy = 0;
    int price = 0;
    JobType jobType = JobType::Bus;
    std::vector<DisplayableStat> vehicleStats;

    // The first row with the id, as a T. A number row read as another number type converts; a row of
    // another kind gives T's default with one logged error; no row gives T's default.
    template <class T>
    T GetVehicleStat(std::string_view statID) const {
        const DisplayableStat* row = FindStat(statID);
        if (row == nullptr) return T{};
        if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float>) {
            if (row->IsInt()) return static_cast<T>(row->intValue);
            if (row->IsFloat()) return static_cast<T>(row->floatValue);
        } else {
            if (RowHolds<T>(*row)) return row->GetValue<T>();
        }
        Log::Error("VehicleProperties", "{0}: stat \"{1}\" is not of the type asked for", vehicleID,
                   std::string(statID));
        return T{};
    }

    const DisplayableStat* FindStat(std::string_view statID) const;

    static void Reflect(TypeBuilder<VehicleProperties>& type);

private:
    template <class T>
    static bool RowHolds(const Stat& row) {
        if constexpr (std::is_same_v<T, std::string>)
            return row.IsString();
        else if constexpr (std::is_same_v<T, bool>)
            return row.IsBool();
        else if constexpr (std::is_same_v<T, ::Vector3>)
            return row.IsVector3();
        else if constexpr (std::is_same_v<T, Ref<::Object>>)
            return row.IsObject();
        else
            return false;
    }
};

}  // namespace Orvex
