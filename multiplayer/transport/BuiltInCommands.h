#pragma once
#include <cstdint>
#include <string_view>

namespace Orvex::MP {

// The 15 commands both sides know after a reset, ids 1 to 15. flag: 1 carries a wire object id,
// 0 does not, -1 no entry ("Error" learns its flag from the server's snapshot).
struct BuiltInCommand {
    std::int32_t id;
    std::string_view name;
    std::int8_t flag;
};

inline constexpr BuiltInCommand BuiltInCommands[15] = {
    {1, "Split-Byte-Set", 0},      {2, "CommandId-Set-Length", 0},
    {3, "CommandId-Set", 1},       {4, "Command-Is-Use-ObjectId", 1},
    {5, "ObjectId-Set-Length", 0}, {6, "ObjectId-Set", 1},
    {7, "DataType-Set-Length", 0}, {8, "DataType-Set", 1},
    {9, "New-Connection", 0},      {10, "Pause", 0},
    {11, "Latency-Test", 0},       {12, "Error", -1},
    {13, "Dummy-Command", 0},      {14, "Float-Precision", 0},
    {15, "Data-Store", 1},
};

namespace CommandNames {
inline constexpr std::string_view SplitByteSet = "Split-Byte-Set";
inline constexpr std::string_view CommandIdSetLength = "CommandId-Set-Length";
inline constexpr std::string_view CommandIdSet = "CommandId-Set";
inline constexpr std::string_view CommandIsUseObjectId = "Command-Is-Use-ObjectId";
inline constexpr std::string_view ObjectIdSetLength = "ObjectId-Set-Length";
inline constexpr std::string_view ObjectIdSet = "ObjectId-Set";
inline constexpr std::string_view DataTypeSetLength = "DataType-Set-Length";
inline constexpr std::string_view DataTypeSet = "DataType-Set";
inline constexpr std::string_view LatencyTest = "Latency-Test";
inline constexpr std::string_view DummyCommand = "Dummy-Command";
inline constexpr std::string_view FloatPrecision = "Float-Precision";
inline constexpr std::string_view DataStore = "Data-Store";
}  // namespace CommandNames

}  // namespace Orvex::MP
