#pragma once

namespace Orvex {

// What the truck's driving layer uses of the driving input (the controls' pedals): it reads the
// pedals every frame and forces the brake while it changes direction. The driving layer alone writes
// the standard input's handbrake (its automatic hold merged with the player's parking and trailer
// brakes), so no other writer undoes it. The driving folder's input component implements it.
class DrivingInputRole {
public:
    virtual ~DrivingInputRole() = default;
    virtual float throttle() const = 0;   // 0 .. 1
    virtual float brake() const = 0;      // 0 .. 1
    virtual float handbrake() const = 0;  // 0 .. 1, the player's parking brake
    // The trailer brake is held: the truck's parking brake stays applied.
    virtual bool trailerBrake() const = 0;
    virtual void SetBrake(float value) = 0;
    // The truck audio zeroes the seconds the brake has been held once it has played the release.
    virtual void SetBrakeTime(float seconds) = 0;
};

}  // namespace Orvex
