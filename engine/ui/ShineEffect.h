#pragma once
#include "engine/core/Color.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// A band of light swept once across the graphic on its object. The sweep's state is kept here, in
// game time; a window backend draws the band at `position()` (0 entering at the left edge, 1 gone
// past the right one).
class ShineEffect : public Behaviour {
public:
    float width = 0.25f;  // the band's width, as a share of the graphic's
    Color color = Color(1.0f, 1.0f, 1.0f, 0.6f);

    // Starts a sweep lasting `seconds` (restarting one that runs); 0 or less shows nothing.
    void Play(float seconds);
    bool IsPlaying() const { return playing; }
    float position() const;
    // Sweeps started since creation.
    int playCount() const { return plays; }

    static void Reflect(TypeBuilder<ShineEffect>& type);

protected:
    void Update() override;

private:
    float duration = 0.0f;
    float elapsed = 0.0f;
    bool playing = false;
    int plays = 0;
};
