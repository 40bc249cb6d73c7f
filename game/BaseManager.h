#pragma once
#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "game/VehicleProperties.h"

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

namespace Orvex {

class BaseMenuWindow;
class CameraSpotRole;

// The depot placed in every base chunk: its spots ("Garage", "Dealer", "Job"), each with the point
// where a truck stands and the camera spot that looks at it; the switch between the base state
// (base menu open, driving controls, truck audio and automatic recovery off) and driving; and the
// notice that the first chunk's base sector has been placed.
class BaseManager : public Behaviour, public SceneSingleton<BaseManager> {
public:
    struct BaseTargetWrapper {
        std::string targetName;
        Ref<Transform> vehicleSpawnPoint;
        bool hasSecondarySpawn = false;
        Ref<Transform> secondarySpawnPoint;
        Ref<CameraSpotRole> cameraTarget;
        static void Reflect(TypeBuilder<BaseTargetWrapper>& type);
    };
    using BaseTarget = BaseTargetWrapper;

    static constexpr const char* DefaultBaseSectorName =
        "SectorTrigger:(BM_A5:BM_A4:BM_A6:BM_B1:BM_B2:BM_B3)";

    Ref<GameObject> exitCollider;
    std::string baseSectorName = DefaultBaseSectorName;
    Action<> OnBaseSectorLoaded;
    VehicleProperties selectedVehicleData;
    bool playerInBase = false;
    Ref<BaseMenuWindow> _baseWindowSelectGroup;
    std::vector<BaseTargetWrapper> baseTargets;
    // Set once the base sector has been placed, so that a listener that comes later still learns
    // of it.
    bool baseSectorInstantiated = false;

    // The base menu's tab of a spot: "Garage" 0, "Dealer" 1, "Job" 2, anything else -1.
    static int TabIndex(const std::string& targetName);
    // The spot of that name; null when there is none.
    const BaseTargetWrapper* FindTarget(const std::string& targetName) const;

    // Enters the base state, opens the base menu on the spot's tab, moves the truck to the spot
    // and points the camera at it.
    void GoToTarget(std::string targetName);
    void EnterBase();
    void LeaveBase();

    static void Reflect(TypeBuilder<BaseManager>& type);

protected:
    void Awake() override;
    void Start() override;

private:
    Coroutine ListenToBaseSector();
    void BaseSectorPlaced();
};

}  // namespace Orvex
