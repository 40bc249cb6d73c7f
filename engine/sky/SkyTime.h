#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace ProceduralSky {

// The sky's clock: the hour of the day (0 .. 24) and, while `progressTime` is set, a day of
// `dayLengthMinutes` minutes of game time.
class SkyTime : public Behaviour {
public:
    float hour = 12.0f;
    bool progressTime = true;
    float dayLengthMinutes = 24.0f;

    // Moves the hour on by `deltaSeconds` of game time (when the clock runs), wrapping at 24.
    void Advance(float deltaSeconds);

    static void Reflect(TypeBuilder<SkyTime>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::Update); }
    void Update() override;
};

}  // namespace ProceduralSky
