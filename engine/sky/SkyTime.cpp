/*
 * Advances an hour of the day by scaled frame time; a stopped clock or a day length of 0 or less
 * leaves it unchanged.
 */
#include "engine/sky/SkyTime.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"

namespace ProceduralSky {

void SkyTime::Advance(float deltaSeconds) {
    if (!progressTime || dayLengthMinutes <= 0.0f) return;
    hour += deltaSeconds * 24.0f / (60.0f * dayLengthMinutes);
    // The inner fmod keeps the sign, so 24 is added before the outer one: -1 becomes 23, and 25
    // becomes 1.
    if (hour >= 24.0f || hour < 0.0f) hour = std::fmod(std::fmod(hour, 24.0f) + 24.0f, 24.0f);
}

void SkyTime::Update() {
    Advance(Time::deltaTime());
}

void SkyTime::Reflect(TypeBuilder<SkyTime>& type) {
    type.Base<Behaviour>()
        .Field("hour", &SkyTime::hour)
        .Field("progressTime", &SkyTime::progressTime)
        .Field("dayLengthMinutes", &SkyTime::dayLengthMinutes);
}

}  // namespace ProceduralSky
