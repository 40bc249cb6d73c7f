#pragma once
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/trafficlab/LabOptions.h"
#include "engine/core/Result.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class Camera;
class GameObject;
class Transform;

namespace Orvex {
class PlayerInTraffic;
class TrafficManager;
class TrafficVehicleAI;
class TrafficLights;
}  // namespace Orvex

namespace TrafficLab {

// Runs the traffic of the "World" scene step by step on a virtual clock and prints what it holds
// as key=value lines. Needs the game's types registered and the asset system installed; resets
// the engine first and last. Fails with the reason on a step that cannot run.
class Lab {
public:
    Lab(const LabOptions& options, std::ostream& out);
    ~Lab();
    Lab(const Lab&) = delete;
    Lab& operator=(const Lab&) = delete;

    static Result<void> Run(const LabOptions& options, std::ostream& out);

private:
    using Args = std::vector<std::string>;

    Result<void> Start();
    Result<void> RunStep(const Args& step);
    void Frame();
    void Frames(int count);
    Result<void> Fail(const std::string& why) const { return Result<void>::Failure(why); }

    // Steps on the manager and the player (LabSteps.cpp).
    Result<void> Roads(const Args& step);
    Result<void> ClearRoads();
    Result<void> Player(const Args& step);
    Result<void> Set(const Args& step);
    Result<void> Camera(const Args& step);
    // Steps on single vehicles, junctions and parked vehicles (LabVehicleSteps.cpp).
    Result<void> Place(const Args& step);
    Result<void> VehicleReport(const Args& step);
    Result<void> VehicleSet(const Args& step);
    Result<void> Obstruct(const Args& step);
    Result<void> Intersection(const Args& step);
    Result<void> Lights(const Args& step);
    Result<void> WatchLights(const Args& step);
    Result<void> Parked();
    Result<void> Refresh(const Args& step);
    Result<void> Static(const Args& step);
    Result<void> Unstatic(const Args& step);
    Result<void> Mod(const Args& step);
    Result<Ref<Orvex::TrafficVehicleAI>> Labelled(const std::string& label) const;
    Result<Ref<GameObject>> Named(const std::string& path) const;
    // Reports (LabReports.cpp).
    void State();
    void Pool();
    void Vehicles();
    void Connections();
    Result<void> RoadChoice(const Args& step);
    void Events();
    void ListenToEvents();

    const LabOptions& options;
    std::ostream& out;
    Ref<Orvex::TrafficManager> manager;
    Ref<Orvex::PlayerInTraffic> player;
    float driveKph = 0.0f;
    long frames = 0;
    // Shared with the event listeners, which outlive the lab until the engine's reset.
    std::shared_ptr<std::map<std::string, int>> eventCounts = std::make_shared<std::map<std::string, int>>();
    std::vector<Ref<GameObject>> placedRoads;
    Ref<::Camera> labCamera;
    std::map<std::string, Ref<Orvex::TrafficVehicleAI>> labels;
    std::map<std::string, Ref<GameObject>> obstructions;  // the lab's second obstruction per label
};

}  // namespace TrafficLab
