#pragma once

class TypeRegistry;

namespace Orvex {

// Shared enumerations of the game's settings and trucks; their numbers are stored, so they stay.
struct Enums {
    // The stored controller setting; GamePad selects gamepad input.
    enum class Controllers { Button = 0, Steer = 1, Tilt = 2, GamePad = 3, Slider = 4 };
    // The stored driving control scheme (the control setting); the console's "controls" words.
    enum class Control { Buttons = 0, SteeringWheel = 1, Tilt = 2, Joystick = 3 };
    // A truck's turn indicators.
    enum class IndicatorState { Off = 0, Left = 1, Right = 2, Hazard = 3 };
    // A truck's gearbox kind.
    enum class GearTypes { SimpleGear = 0, ExtendedGear = 1 };
    // The run's time-of-day option (Realistic: the sky's clock runs).
    enum class Time { Realistic = 0, Day = 1, Night = 2, Dawn = 3, Dusk = 4 };
    // The run's weather option (Realistic: the sky draws its own).
    enum class Weather { Realistic = 0, Clear = 1, Rainy = 2, Foggy = 3, Cloudy = 4 };
    // The theme of a road chunk's end; as a run option None means any theme, drawn at random.
    enum class ChunkTheme { None = 0, Generic = 1, Mountain = 2, City = 3 };

    // Registers the enumerations with their member names.
    static void Register(TypeRegistry& registry);
};

}  // namespace Orvex
