/*
 * Times one sweep at a time: Play resets the clock, Update advances it and position turns it into
 * a fraction.
 */
#include "engine/ui/ShineEffect.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Reflection.h"

void ShineEffect::Play(float seconds) {
    ++plays;
    elapsed = 0.0f;
    duration = seconds;
    playing = seconds > 0.0f;
}

float ShineEffect::position() const {
    // Play sets `playing` only for a positive duration, so the division is defined; 0.5 s into 2 s
    // gives 0.25.
    return playing ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 0.0f;
}

void ShineEffect::Update() {
    if (!playing) return;
    elapsed += Time::deltaTime();
    if (elapsed >= duration) playing = false;
}

void ShineEffect::Reflect(TypeBuilder<ShineEffect>& type) {
    type.Base<Behaviour>()
        .Field("width", &ShineEffect::width)
        .Field("color", &ShineEffect::color)
        .Method("Play", &ShineEffect::Play);
}
