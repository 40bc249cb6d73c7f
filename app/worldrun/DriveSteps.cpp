/*
 * Adds the steps that move the probes along the road, place the main camera over the first probe
 * and shift the world's origin. Each step's check looks at the argument text first, and the run
 * function parses the same text again, relying on that check having passed. The two driving steps
 * share one check and one function and differ only in the probe they pass in. Camera and shift
 * read the first probe's current position, so their output depends on the drives before them.
 */
#include "DriveSteps.h"

#include "StepChecks.h"
#include "StepTable.h"
#include "ToolText.h"
#include "WorldRun.h"
#include "app/toolkit/NumberOption.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/FloatingOrigin.h"

namespace {

constexpr double DefaultKmh = 90.0;

// An error in METRES wins over one in KMH. The lower limit of 1 km/h matters to ProbeDrive::Drive:
// at 0 a frame would have no distance to cover, and its loop would never end.
std::string CheckDrive(const StepTable::Arguments& arguments) {
    std::string error = StepChecks::Real(arguments, 0, "METRES", 0.0, 1e7);
    if (error.empty()) error = StepChecks::Real(arguments, 1, "KMH", 1.0, 500.0);
    return error;
}

// On false, Drive has already reported the failure, so nothing is printed here. A probe that stops
// short at the end of the chain counts as success, and its position is printed as well.
bool DriveWith(WorldRun& run, ProbeDrive& probe, const StepTable::Arguments& arguments) {
    if (!probe.Drive(StepChecks::RealAt(arguments, 0, 0.0), StepChecks::RealAt(arguments, 1, DefaultKmh)))
        return false;
    run.Print("frame " + std::to_string(run.frame()) + ": " + probe.object()->name() + " at " +
              ToolText::Point(probe.position()));
    return true;
}

bool CameraOnRoad(WorldRun& run) {
    const Ref<Camera> camera = Camera::main();
    if (!camera) return run.Fail("\"camera\": there is no main camera");
    const Ref<Transform> truck = run.probe().object()->transform();
    // The camera takes the probe's whole rotation, while the 4 m are measured along the world's up
    // axis. The pose is set once; no link to the probe is made.
    camera->transform()->SetPositionAndRotation(truck->position() + Vector3::up * 4.0f, truck->rotation());
    run.Print("camera at " + ToolText::Point(camera->transform()->position()));
    return true;
}

// The vehicle layer's own translate: every root object moves by minus the offset.
bool Shift(WorldRun& run, const std::string& text) {
    // Value() is taken without a test because the check in AddDriveSteps has already parsed the
    // same text.
    const Vector3 offset = NumberOption::Vector("shift", text).Value();
    Ref<VehiclePhysics::FloatingOrigin> origin = FindObjectOfType<VehiclePhysics::FloatingOrigin>();
    if (!origin)
        origin = GameObject::Create("Floating Origin")->AddComponent<VehiclePhysics::FloatingOrigin>();
    // Naming the class in the call switches off virtual dispatch, so FloatingOrigin's own
    // translate runs even if the object found is of a derived type.
    origin->VehiclePhysics::FloatingOrigin::TranslateOrigin(offset);
    run.Print("shifted by " + ToolText::Point(offset) + ", probe at " +
              ToolText::Point(run.probe().position()));
    return true;
}

}  // namespace

void AddDriveSteps(StepTable& table) {
    table.Add({"drive", 1, 1,
               "  drive METRES [KMH] the probe drives from each record's entry to its exit, record after\n"
               "                    record (default 90 km/h); \"stopped at record n\" after 10 s without\n"
               "                    a next chunk\n",
               CheckDrive, [](WorldRun& run, const StepTable::Arguments& arguments) {
                   return DriveWith(run, run.probe(), arguments);
               }});
    table.Add({"other", 1, 1, "  other METRES [KMH] the same with a probe tagged \"Other Player\"\n",
               CheckDrive, [](WorldRun& run, const StepTable::Arguments& arguments) {
                   return DriveWith(run, run.otherProbe(), arguments);
               }});
    table.Add({"camera", 1, 0, "  camera road       the main camera 4 m above the probe, looking ahead\n",
               [](const StepTable::Arguments& arguments) {
                   return arguments[0] == "road" ? std::string() : "knows only \"road\"";
               },
               [](WorldRun& run, const StepTable::Arguments&) { return CameraOnRoad(run); }});
    table.Add(
        {"shift", 1, 0,
         "  shift X,Y,Z       move the world's origin by X,Y,Z (the vehicle layer's translate)\n",
         [](const StepTable::Arguments& arguments) {
             const auto offset = NumberOption::Vector("X,Y,Z", arguments[0]);
             return offset ? std::string() : offset.Error();
         },
         [](WorldRun& run, const StepTable::Arguments& arguments) { return Shift(run, arguments[0]); }});
}
