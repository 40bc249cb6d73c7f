#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "truck/WheelsList.h"

namespace Orvex::Zqt {

// An engine option of the model's part catalogue; only `Hp` is used (the lowest is the base engine).
struct Engine {
    std::string Name;
    int Hp = 0;
    float Torque = 0.0f;
    float Rpm = 0.0f;
    float Price = 0.0f;

    static Engine Read(const RecordReader& in);
};

using EngineRecord = Engine;

// The model's part catalogue (resource "Conf"): its default wheels and engine options are read.
struct TruckData {
    std::vector<WheelData> Wheels;
    std::vector<EngineRecord> Engine;

    // The option with the lowest Hp, the first of equals; nothing when there is none.
    std::optional<EngineRecord> LowestEngine() const;

    static TruckData Read(const RecordReader& in);
    static TruckData Parse(std::string_view text, std::string field = "Conf");
};

}  // namespace Orvex::Zqt
