#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Result.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "truck/AccessoriesList.h"
#include "truck/AccessoryBarsList.h"
#include "truck/BarList.h"
#include "truck/TruckData.h"
#include "truck/Vehicle.h"
#include "truck/VehicleCondition.h"
#include "truck/VehicleDetails.h"
#include "truck/VehicleGearBox.h"
#include "truck/WheelsList.h"

template <class T>
class TypeBuilder;
class GameObject;
class Transform;

namespace Orvex {

class VehicleController;
struct TruckModelRule;

// Turns a truck template into the configured truck: parses its six configuration texts, writes
// the engine, gearbox and condition values, picks the cabin, roof, wiper and interior variants,
// applies the skin, builds wheels, accessories and bars and hands the lamps to the sky.
//
// - `Load` runs once per truck, synchronously; a template with `isCLDVehicle` off only gets its
//   identity, the interior's identity, the light intensities and the lamp hand-over.
// - The truck writes the current truck's records, the cab panel and the sky only when it is the
//   game manager's current truck (or there is none yet); a networked copy keeps its records on its
//   own driving layer.
// - `SetShadows` makes the shadow casters one second later and then removes this component.
class LoadVehicle : public Behaviour {
public:
    static constexpr float FuelPerHp = 0.003f;       // fuel per revolution added per hp above the base engine
    static constexpr float IdleTorqueShare = 0.57f;  // idle-rpm torque as a share of the peak torque

    bool isCLDVehicle = false;
    std::string truckInfo, truckDetails, truckCondition, truckGearbox, truckWheels, truckBars;
    Ref<VehicleController> vehicleController;
    Ref<GameObject> truck;

    JsonClasses::Vehicle jstrk;
    JsonClasses::VehicleDetails jstrkDetail;
    JsonClasses::VehicleCondition jstrkCondition;
    JsonClasses::VehicleGearBox jstrkGearbox;
    std::string sceneName;
    std::optional<Zqt::AccessoriesList> accessoriesList;
    float cabinStartPos = 0.0f;
    Zqt::WheelsList wheels;
    Zqt::AccessoryBarsList barsList;
    Zqt::BarList barList;
    bool hasBars = false;
    bool hasLicensePlate = false;
    std::vector<Color> lightColors;

    void Load();
    // True once Load has run on this copy (the driving layer's start loads it only then).
    bool loaded() const { return hasLoaded; }
    void SelectModel();
    void SelectCabin();
    void SelectInterior();
    void _SetSkinShader(bool hasSkin);
    void LoadWheels(const std::vector<Zqt::WheelData>& orgWheels);
    Result<void> LoadWheel(const Ref<Transform>& parent, const Ref<Transform>& wheelModels,
                           const Zqt::WheelData& data);
    Result<void> SelectAccessory(const std::string& name, const std::string& type, bool isLod);
    void LoadBars();
    Result<void> SelectBar(const std::string& name, const std::string& type, const std::string& color,
                           float metallic);
    Result<void> SelectBarItems(const std::string& bar, const std::string& selected, const std::string& item,
                                const std::string& slot, const std::string& color);
    void CabinCombined();
    void SetShadows();
    // True once SetShadows has done its work (for a configurable truck the component is then being
    // destroyed).
    bool shadowsDone() const { return shadowsFinished; }

    static void Reflect(TypeBuilder<LoadVehicle>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }

private:
    const TruckModelRule& Rule() const;
    Ref<Transform> Root() const;
    std::string ModelFolder() const;  // "Vehicle/Truck/" + Brand + "/" + Path
    bool IsCurrentTruck() const;
    void ApplyEngineAndGearbox(float fuelOffset);
    void DisableRetarder();
    void ApplyCondition();
    void LoadAccessories();
    void SetReflectionAnchors();
    void SetLightIntensities();
    void SetPanelControls();
    void HandLightsToSky();
    void SetStencilRefs();
    bool ApplyUserSkin();
    void ApplyAmbientOcclusion();
    void ApplyAccessoryModelCases(const std::string& path);
    void PlaceRearPlate();
    void PruneBars();
    void AverageLampColours();
    Coroutine ShadowRoutine();
    void MakeShadowCasters();

    bool hasLoaded = false;
    bool shadowsStarted = false;
    bool shadowsFinished = false;
    std::set<std::string> reportedWheelColours;  // colour errors already logged in this load of the wheels
};

}  // namespace Orvex
