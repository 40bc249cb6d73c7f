#pragma once
#include <string>

#include "engine/scene/Ref.h"

class GameObject;

namespace Splines {
class Spline;
}

namespace DriveLab {

// The ground a lab truck drives on, built into the active scene: a road on x = 0 running 4 km
// along +z (its respawn spline beside it), and at fixed places along it a no-spawn area
// (z 400..500), a respawn override area with three points (z 600..650), a no-rain zone
// (z 800..850) and a stop-rain zone (z 900..950). "ramp" rises 10 % from z 200 to z 500.
struct DriveCourse {
    Ref<GameObject> root;
    Ref<Splines::Spline> road;

    // The course's name is "flat" or "ramp"; empty for any other name.
    static DriveCourse Build(const std::string& name);
    // The ground height under z on the course.
    static float HeightAt(const std::string& name, float z);
};

}  // namespace DriveLab
