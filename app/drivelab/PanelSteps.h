#pragma once
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace DriveLab {

// The steps on the driving screen's controls:
//   panel OP [ARG]     an operation of the cab panel on "UI/Controller" by name, through the
//                      registry, as a button's listener calls it ("GearChangeMode D", "Horn")
//   controls OP [ARG]  the same on the controls window ("SetHorn true")
//   click PATH, press PATH, release PATH
//                      the pointer on the centre of the widget at PATH (a scene path, active
//                      objects), one frame each
//   pad AXIS VALUE, pad-button N down|up
//                      one game controller connected: its axis (0-based) at a value, its button
//                      down or up, then one frame
//   tilt X,Y,Z         a gyroscope reporting that gravity, then one frame
// `frame` runs one lab frame. An operation that does not exist, an argument that does not convert
// or a widget that is not there fails the step.
class PanelSteps {
public:
    static bool Handles(const std::string& step);
    Result<void> Run(const std::string& step, const std::vector<std::string>& words, std::size_t& i,
                     const std::function<void()>& frame);
    // `panel.NAME=VALUE` lines of the cab panel's reflected fields (nothing without a panel).
    static void Print(std::ostream& out);
};

}  // namespace DriveLab
