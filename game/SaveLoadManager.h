#pragma once
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

// Stores a truck's colour in the plain preference store under "<vehicle id>-TruckColor".
class SaveLoadManager : public Behaviour, public SceneSingleton<SaveLoadManager> {
public:
    static std::string ColorKey(std::string_view vehicleID);
    // The colour text as given.
    void SaveColor(std::string_view vehicleID, std::string_view color);
    // The red, green and blue components as shortest decimal texts joined by "-" ("1-0.5-0").
    void SaveColor(std::string_view vehicleID, Color colour);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
