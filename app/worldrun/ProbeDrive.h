#pragma once
#include <cstddef>
#include <string>

#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"

class GameObject;
class WorldRun;

// A probe truck: a kinematic 2.5 x 3.5 x 12 m box on the vehicle layer that the world's triggers
// see as a player's truck ("Player") or a remote one ("Other Player"). It drives straight from
// each record's entry to its exit, record after record.
class ProbeDrive {
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* OtherTag = "Other Player";
    static constexpr int VehicleLayer = 8;
    // How long the probe waits at an exit for the next chunk before it gives up.
    static constexpr float PatienceSeconds = 10.0f;

    ProbeDrive(WorldRun& run, const char* tag, Vector3 at);

    // The vehicle spawn point of the depot's "Dealer" target (the first entry without one).
    static Vector3 DealerPosition();

    Vector3 position() const;
    Ref<GameObject> object() const { return truck; }
    // Drives `metres` at `kmh` km/h through the chain; stops early (printing "stopped at record n")
    // after waiting 10 s at an exit without a next chunk. False when there is no chain to drive.
    bool Drive(double metres, double kmh);

private:
    WorldRun& run;
    Ref<GameObject> truck;
    std::size_t record = 0;  // the record being driven to its exit
};
