#pragma once

// Every channel and value id of the vehicle's data bus, in one table. Scene data, the truck's
// driving layer and the controls name entries by these numbers, so they never change.
namespace VehiclePhysics::Bus {

inline constexpr int ChannelCount = 2;
inline constexpr int ValueCount = 32;  // ids per channel

// Channels.
inline constexpr int InputChannel = 0;
inline constexpr int VehicleStateChannel = 1;

// Values scaled by InputScale (1 = 10000) and truncated.
inline constexpr int InputScale = 10000;

// Input channel (written by the standard input and the game, read by the vehicle each step).
namespace Input {
inline constexpr int Steer = 0;          // -10000 (full left) .. 10000 (full right)
inline constexpr int Throttle = 1;       // 0 .. 10000
inline constexpr int Brake = 2;          // 0 .. 10000
inline constexpr int Handbrake = 3;      // 0 .. 10000
inline constexpr int ManualGear = 5;     // gear number in the manual gearbox: <0 reverse, 0 neutral
inline constexpr int AutomaticGear = 6;  // one of AutomaticGearValue
inline constexpr int GearShift = 7;      // forward gear to shift to at once in drive (on change)
inline constexpr int Retarder = 8;       // retarder level 0 .. Retarder::levels
}  // namespace Input

// Values of Input::AutomaticGear. Other values leave the selection as it is.
namespace AutomaticGearValue {
inline constexpr int Reverse = 2;
inline constexpr int Neutral = 3;
inline constexpr int Drive = 4;
}  // namespace AutomaticGearValue

// Vehicle-state channel (written by the vehicle after each step, read by the game).
namespace VehicleState {
inline constexpr int GearboxShifting = 0;  // 1 during a shift
inline constexpr int EngineStarting = 1;   // 1 while the starter runs
inline constexpr int EngineWorking = 2;    // 1 while the engine runs
inline constexpr int EngagedGear = 3;      // <0 reverse, 0 neutral, >0 forward
inline constexpr int EngineRpm = 4;        // whole rpm
inline constexpr int AidedSteer = 22;      // steering applied to the wheels, -10000 .. 10000
}  // namespace VehicleState

}  // namespace VehiclePhysics::Bus
