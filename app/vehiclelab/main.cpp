// vehiclelab: drives the vehicle layer's rig (a 4x2 truck of 18 t and a three-axle trailer of
// 22 t on flat ground, or on a grade) through a scripted scenario and prints one CSV line per
// fixed step: speed, gear, rpm, steer, position, heading, kingpin separation, roll rates, then
// each wheel's load and combined slip (truck wheels first, axle by axle, left first).
//   vehiclelab [--solo] [--grade PERCENT] [--start-on-grade | --coast | --brake-test]
//              [--every N] [--max-seconds S] [--out FILE]
// A summary with the run's figures goes to standard error. Exits 1 when the drive does not
// finish in time or the output cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

constexpr const char* Usage =
    "usage: vehiclelab [--solo] [--grade PERCENT] [--start-on-grade | --coast | --brake-test]\n"
    "                  [--every N] [--max-seconds S] [--out FILE]\n";

struct Options {
    bool solo = false;
    float grade = 0.0f;
    bool gradeGiven = false;
    VehicleLab::Scenario scenario = VehicleLab::Scenario::Drive;
    int scenarios = 0;  // scenario options given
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
        } else if (arg == "--grade" && hasValue) {
            const auto g = Invariant::ParseFloat(argv[++i]);
            if (!g || !(*g >= -30.0f && *g <= 30.0f)) {
                std::cerr << "vehiclelab: --grade needs a per cent from -30 to 30\n";
                return 2;
            }
            options.grade = *g;
            options.gradeGiven = true;
        } else if (arg == "--start-on-grade" || arg == "--coast" || arg == "--brake-test") {
            options.scenario = arg == "--coast"        ? VehicleLab::Scenario::Coast
                               : arg == "--brake-test" ? VehicleLab::Scenario::BrakeTest
                                                       : VehicleLab::Scenario::StartOnGrade;
            ++options.scenarios;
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
    if (options.scenarios > 1) {
        std::cerr << "vehiclelab: --start-on-grade, --coast and --brake-test exclude each other\n" << Usage;
        return 2;
    }
    // A start on a grade without one given climbs 5%.
    if (options.scenario == VehicleLab::Scenario::StartOnGrade && !options.gradeGiven) options.grade = 5.0f;
    return std::nullopt;
}

std::string Seconds(float value) {
    return value < 0.0f ? std::string("not reached") : Invariant::Format("{0:0.0} s", value);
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
    VehicleLab::DriveRig::SetGrade(options.grade);
    VehicleLab::DriveScript script(rig, options.scenario);
    const int maxSteps = int(options.maxSeconds / VehicleLab::DriveScript::StepSeconds);
    float maxSeparation = 0.0f;
    bool header = false;
    for (int step = 0; step < maxSteps && !script.done() && out; ++step) {
        const VehicleLab::DriveSample s = script.Step();
        if (!header) {
            out << VehicleLab::DriveScript::CsvHeader(int(s.loads.size())) << "\n";
            header = true;
        }
        if (s.step % options.every == 0) out << VehicleLab::DriveScript::CsvLine(s) << "\n";
        maxSeparation = std::max(maxSeparation, s.separation);
    }
    out.flush();
    if (file.is_open()) file.close();
    // A full disk or a closed pipe shows only here, once the buffered lines go out.
    const bool written = !out.fail();
    const bool finished = script.done();
    const VehicleLab::DriveReport& r = script.report();
    const char* outcome = !written   ? "output not written"
                          : finished ? "drive finished"
                                     : "drive did not finish";
    std::cerr << Invariant::Format("vehiclelab: {0}; kingpin separation at most {1:0.0000} m\n", outcome,
                                   maxSeparation);
    std::cerr << "0-80 km/h: " << Seconds(r.zeroTo80) << "\n"
              << "stopping distance from 80 km/h: "
              << (r.stoppingDistance < 0.0f ? std::string("not reached")
                                            : Invariant::Format("{0:0.0} m", r.stoppingDistance))
              << "\n"
              << "gear changes: " << r.gearChanges << "\n"
              << Invariant::Format("highest wheel lock time: {0:0.00} s\n", r.longestLock)
              << "energy change while coasting: "
              << (options.scenario == VehicleLab::Scenario::Coast
                      ? Invariant::Format("{0:0.00} MJ (from {1:0.00} MJ, highest {2:0.00} MJ)",
                                          (r.coastEnergyEnd - r.coastEnergyStart) / 1e6f,
                                          r.coastEnergyStart / 1e6f, r.coastEnergyHighest / 1e6f)
                      : std::string("no coast"))
              << "\n";
    if (!written)
        std::cerr << "vehiclelab: cannot write " << (options.out.empty() ? "standard output" : options.out)
                  << ": " << std::strerror(errno) << "\n";
    Engine::Reset();
    return finished && written ? 0 : 1;
}
