// vehiclelab: drives the vehicle layer's rig (a 4x2 truck of 18 t and a three-axle trailer of
// 22 t on flat ground) through the scripted drive and prints one CSV line per fixed step: speed,
// gear, rpm, steer, position, heading, kingpin separation, roll rates, then each wheel's load and
// combined slip (truck wheels first, axle by axle, left first).
//   vehiclelab [--solo] [--every N] [--max-seconds S] [--out FILE]
// A summary goes to standard error. Exits 1 when the drive does not finish in time.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "app/vehiclelab/DriveScript.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/vehicle/RegisterVehicleTypes.h"

namespace {

constexpr const char* Usage = "usage: vehiclelab [--solo] [--every N] [--max-seconds S] [--out FILE]\n";

struct Options {
    bool solo = false;
    int every = 1;
    float maxSeconds = 300.0f;
    std::string out;
};

// Options from the command line, or the exit code for a wrong one (2) or --help (0).
std::optional<int> Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (arg == "--solo") {
            options.solo = true;
        } else if (arg == "--every" && hasValue) {
            const auto n = Invariant::ParseInt(argv[++i]);
            if (!n || *n < 1) {
                std::cerr << "vehiclelab: --every needs a whole number of at least 1\n";
                return 2;
            }
            options.every = *n;
        } else if (arg == "--max-seconds" && hasValue) {
            const auto s = Invariant::ParseFloat(argv[++i]);
            if (!s || !(*s > 0.0f) || *s > 3600.0f) {
                std::cerr << "vehiclelab: --max-seconds needs seconds above 0, at most 3600\n";
                return 2;
            }
            options.maxSeconds = *s;
        } else if (arg == "--out" && hasValue) {
            options.out = argv[++i];
        } else {
            std::cerr << "vehiclelab: unknown or incomplete option " << arg << "\n" << Usage;
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto code = Parse(argc, argv, options)) return *code;
    std::ofstream file;
    if (!options.out.empty()) {
        file.open(options.out, std::ios::out | std::ios::trunc);
        if (!file) {
            std::cerr << "vehiclelab: cannot write " << options.out << "\n";
            return 1;
        }
    }
    std::ostream& out = options.out.empty() ? std::cout : file;

    Engine::Reset();
    TypeRegistry::Global().Use(VehiclePhysics::RegisterVehicleTypes);
    VehicleLab::DriveRig rig = VehicleLab::DriveRig::Build(!options.solo);
    VehicleLab::DriveScript script(rig);
    const int maxSteps = int(options.maxSeconds / VehicleLab::DriveScript::StepSeconds);
    float maxSeparation = 0.0f;
    float reachedAt = -1.0f;
    float brakeFrom = 0.0f;
    float brakeDistance = 0.0f;
    bool header = false;
    for (int step = 0; step < maxSteps && !script.done(); ++step) {
        const VehicleLab::DriveSample s = script.Step();
        if (!header) {
            out << VehicleLab::DriveScript::CsvHeader(int(s.loads.size())) << "\n";
            header = true;
        }
        if (s.step % options.every == 0) out << VehicleLab::DriveScript::CsvLine(s) << "\n";
        maxSeparation = std::max(maxSeparation, s.separation);
        if (reachedAt < 0.0f && s.phase == VehicleLab::DrivePhase::RollLock) reachedAt = s.time;
        if (s.phase == VehicleLab::DrivePhase::Brake) {
            if (brakeDistance == 0.0f && brakeFrom == 0.0f) brakeFrom = s.position.z;
            brakeDistance = s.position.z - brakeFrom;
        }
    }
    out.flush();
    const bool finished = script.done();
    std::cerr << Invariant::Format(
        "vehiclelab: {0}; 80 km/h at {1:0.0} s; kingpin separation at most {2:0.0000} m; "
        "stopped in {3:0.0} m\n",
        finished ? "drive finished" : "drive did not finish", reachedAt, maxSeparation, brakeDistance);
    Engine::Reset();
    return finished ? 0 : 1;
}
