#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Orvex {
class RecordReader;
}

namespace Orvex::Zqt {

// An add-on part of a wheel: `Name` is the slot ("TyreItems" or a slot under the rim's "Items"),
// `Selected` the part model and the name of the placeholder that positions it.
struct WheelDetails {
    std::string Name;
    std::string Selected;
    std::string Color;
    float Metallic = 0.0f;

    static WheelDetails Read(const RecordReader& in);
};

// One wheel design: a rim model of its type's group and its colours, tyre and add-on parts.
struct WheelData {
    std::string Name;
    std::string Type;  // "Front" (steered axles) or "Rear"
    std::string Tyre;
    std::string ColorMiddle;  // empty keeps the model colour
    std::string ColorFrame;
    float MetallicMiddle = 0.0f;
    float MetallicFrame = 0.0f;
    std::vector<WheelDetails> Details;

    static WheelData Read(const RecordReader& in);
};

using WheelDataRecord = WheelData;

// The wheels of a truck (its `truckWheels` text). Without a list the model's default wheels apply.
struct WheelsList {
    std::vector<WheelDataRecord> WheelData;
    bool hasList = false;  // the text held a non-empty "WheelData" list

    static WheelsList Read(const RecordReader& in);
    static WheelsList Parse(std::string_view text, std::string field = "truckWheels");
};

}  // namespace Orvex::Zqt
