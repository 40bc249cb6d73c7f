#pragma once
#include <limits>

// Scalar maths helpers on 32-bit floats; angles in degrees unless the name says radians.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();  // smallest positive float
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float value);
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float value);
    static float Pow(float value, float power);
    static float Exp(float power);
    static float Log(float value);
    static float Log10(float value);
    static float Sin(float radians);
    static float Cos(float radians);
    static float Tan(float radians);
    static float Asin(float value);
    static float Acos(float value);
    static float Atan(float value);
    static float Atan2(float y, float x);

    static float Clamp(float value, float min, float max);
    static int Clamp(int value, int min, int max);
    static float Clamp01(float value);

    // Interpolation: t clamped to [0, 1], except in the unclamped form.
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    // Interpolates along the shorter way round the circle.
    static float LerpAngle(float a, float b, float t);
    // Where value lies between a and b as a fraction clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    // Hermite ease between from and to.
    static float SmoothStep(float from, float to, float t);

    // Wraps t into [0, length).
    static float Repeat(float t, float length);
    // Moves t back and forth between 0 and length.
    static float PingPong(float t, float length);
    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);

    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Critically damped spring towards target. currentVelocity carries the state between calls;
    // deltaTime is explicit so that this stays free of the frame clock.
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);

    // Equal within a few units of float precision relative to the larger magnitude.
    static bool Approximately(float a, float b);
    // 1 for zero and positive values, -1 for negative ones.
    static float Sign(float value);

    // Rounding to the nearest integer sends halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
    // The ...ToInt forms saturate at the int range and read NaN as 0.
    static float Round(float value);
    static int RoundToInt(float value);
    static float Floor(float value);
    static int FloorToInt(float value);
    static float Ceil(float value);
    static int CeilToInt(float value);

    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value);

    // Two-dimensional gradient noise, about [0, 1], smooth and repeatable for a given point.
    static float PerlinNoise(float x, float y);
};
