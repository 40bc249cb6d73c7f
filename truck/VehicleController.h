#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "game/TruckRole.h"
#include "truck/Vehicle.h"
#include "truck/VehicleDetails.h"

template <class T>
class TypeBuilder;
class Material;
class Transform;

namespace VehiclePhysics {
class StandardInput;
class Vehicle;
}  // namespace VehiclePhysics

namespace Orvex {

class Interior;
class VehicleAudio;

// The driving layer on the root of every drivable truck: the game manager's current truck. So far
// the members the truck assembly writes and reads; driving, lights and condition come later.
class VehicleController : public Behaviour, public TruckRole {
public:
    // Identity (template) and the records the assembly parsed.
    std::string vehicleID;
    std::string brand;
    std::string model;
    std::string year;
    JsonClasses::Vehicle vehicleJSON;
    JsonClasses::VehicleDetails vehicleDetailsJSON;

    // The vehicle-physics components on the same object, taken at creation when not set.
    Ref<VehiclePhysics::Vehicle> vehicleController;
    Ref<VehiclePhysics::StandardInput> standardInput;
    Ref<Interior> interior;
    Ref<VehicleAudio> vehicleAudio;

    // Gearing with a trailer, filled by the assembly.
    std::vector<float> trailergearRatios;
    std::vector<float> reverseTrailerGearRatios;
    int trailerStartGear = 0;

    // Condition.
    float health = 1.0f;
    float fuel = 1.0f;
    float fuelLeft = 10.0f;
    float fuelTankCapacity = 0.0f;
    float dirtiness = 0.0f;
    float orgDirtiness = 0.0f;
    float dustiness = 0.0f;

    // Materials of the body and lamps (template).
    Ref<Material> lightsMaterial;
    Ref<Material> colorMaterial;
    Ref<Material> partsMaterial;
    Ref<Material> parts2Material;
    Ref<Transform> sideWindowsExterior;

    float speedInKphValue = 0.0f;

    float speedInKph() const override { return speedInKphValue; }
    void SetVehiclePhysicsPaused(bool paused) override;
    std::string Brand() const override { return vehicleJSON.Brand; }
    std::string Model() const override { return vehicleJSON.Model; }
    int Year() const override { return vehicleJSON.Year; }

    static void Reflect(TypeBuilder<VehicleController>& type);

protected:
    void Awake() override;
};

}  // namespace Orvex
