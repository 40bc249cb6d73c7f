#pragma once
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The networked-object views of mpobject, as text: a library so tests run them without a process.
// Each loads what it needs into the current engine (a fresh one per call is the caller's part).
namespace MpObject {

// An object of the scene by its hierarchy path ("Truck/Body"), inactive objects included.
struct ReadyObject {
    std::string path;
    std::int32_t serverId = 0;
};

struct StatsOptions {
    std::vector<Vector3> shifts;       // floating-origin shifts, applied in order
    bool floatForm = false;            // the float form instead of fixed point
    bool camera = true;                // ask for the camera block
    std::int32_t objectServerId = -1;  // -1: every reported object
    std::vector<ReadyObject> ready;    // objects the server knows, owned by the local player
};

struct BlendOptions {
    std::string channel = "position";  // position, rotation or scale
    std::int32_t latencyMs = 40;
    float frameTime = 0.02f;
    int frames = 5;
    std::string mode;  // a member name of the channel's enumeration; empty: the channel's default
    Vector3 from;
    Vector3 to;
    Vector3 floatingOrigin;  // the client offset, for the world form of the position
};

// The effective synchronisation settings of the object at `path`: its connection, then every setting in
// copy order, "name = value".
Result<std::string> Spec(const nlohmann::json& scene, const std::string& path);
// The statistics record and its object id, one value per line.
Result<std::string> Stats(const nlohmann::json& scene, const StatsOptions& options);
// A blend run of one channel: per frame the t used, the divider after the step and the transform.
Result<std::string> Blend(const BlendOptions& options);

}  // namespace MpObject
