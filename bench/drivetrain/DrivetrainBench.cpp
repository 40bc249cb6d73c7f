// One drivetrain step for 30 vehicles on point-mass bodies, against a plain loop that integrates
// the same point masses with a constant force.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/vehicle/DataBus.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/PointMassBody.h"
#include "engine/vehicle/VehicleSettings.h"

namespace {

using namespace VehiclePhysics;

constexpr int Vehicles = 30;
constexpr float Step = 0.02f;

struct Truck {
    VehicleSettings settings;
    Drivetrain drivetrain;
    PointMassBody body{40000.0f, 2, 0.5f};
    DrivetrainInput input;
};

// Trucks in drive at full throttle, spread over the speed range so every gear and shift is met.
std::vector<Truck> MakeTrucks() {
    std::vector<Truck> trucks(Vehicles);
    for (int i = 0; i < Vehicles; ++i) {
        Truck& truck = trucks[std::size_t(i)];
        truck.drivetrain.StartEngine();
        truck.input.automaticGear = Bus::AutomaticGearValue::Drive;
        truck.input.throttle = 1.0f;
        for (int s = 0; s < 100 + 150 * i; ++s) {
            truck.drivetrain.Step(truck.settings, 0.015f, truck.input, truck.body, Step);
            truck.body.Integrate(Step);
        }
    }
    return trucks;
}

void DrivetrainStep(benchmark::State& state) {
    std::vector<Truck> trucks = MakeTrucks();
    for (auto _ : state) {
        for (Truck& truck : trucks) {
            truck.drivetrain.Step(truck.settings, 0.015f, truck.input, truck.body, Step);
            truck.body.Integrate(Step);
            if (truck.body.speed() > 25.0f) truck.body.SetSpeed(5.0f);  // keep them shifting
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vehicles);
}
BENCHMARK(DrivetrainStep);

// Baseline: the same bodies pushed by a constant force, no drivetrain.
void PlainPointMassStep(benchmark::State& state) {
    std::vector<Truck> trucks = MakeTrucks();
    for (auto _ : state) {
        for (Truck& truck : trucks) {
            for (int w = 0; w < truck.body.WheelCount(); ++w) truck.body.SetWheelTorques(w, 2500.0f, 0.0f);
            truck.body.Integrate(Step);
            if (truck.body.speed() > 25.0f) truck.body.SetSpeed(5.0f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * Vehicles);
}
BENCHMARK(PlainPointMassStep);

}  // namespace

BENCHMARK_MAIN();
