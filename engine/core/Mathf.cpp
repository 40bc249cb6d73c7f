/*
 * Implements the scalar helpers: thin wrappers over the standard library, and interpolation, angle
 * and movement functions that build on one another. The angle functions reduce a difference with
 * Repeat before choosing the shorter way round. No state is kept here between calls; the velocity
 * that SmoothDamp needs is held by its caller. Noise comes from a fixed table, so a point gives
 * the same value on each call.
 */
#include "engine/core/Mathf.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// A whole float as an int; out-of-range values saturate and NaN reads 0 instead of being undefined.
int SaturatedInt(float whole) {
    if (std::isnan(whole)) return 0;
    // 2147483648 is 2^31, one past the largest int, and is exact as a float, whereas the largest
    // int is not. The lower test is strict because -2^31 is itself a valid int.
    if (whole >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (whole < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(whole);
}

}  // namespace

float Mathf::Abs(float value) {
    return std::fabs(value);
}
float Mathf::Sqrt(float value) {
    return std::sqrt(value);
}
float Mathf::Pow(float value, float power) {
    return std::pow(value, power);
}
float Mathf::Exp(float power) {
    return std::exp(power);
}
float Mathf::Log(float value) {
    return std::log(value);
}
float Mathf::Log10(float value) {
    return std::log10(value);
}
float Mathf::Sin(float radians) {
    return std::sin(radians);
}
float Mathf::Cos(float radians) {
    return std::cos(radians);
}
float Mathf::Tan(float radians) {
    return std::tan(radians);
}
float Mathf::Asin(float value) {
    return std::asin(value);
}
float Mathf::Acos(float value) {
    return std::acos(value);
}
float Mathf::Atan(float value) {
    return std::atan(value);
}
float Mathf::Atan2(float y, float x) {
    return std::atan2(y, x);
}

float Mathf::Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Mathf::Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::LerpAngle(float a, float b, float t) {
    // From 350 to 10 the difference of -340 wraps to 20, so t = 0.5 gives 360; the result is not
    // wrapped back below 360.
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return a + delta * Clamp01(t);
}

float Mathf::InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    // Also works when a is above b: 15 between 20 and 10 gives -5 / -10 = 0.5.
    return Clamp01((value - a) / (b - a));
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // 3t^2 - 2t^3 has zero slope at 0 and 1; t = 0.25 becomes 0.15625.
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    // Floor rather than truncation brings negative input into range: -30 with length 360 gives -30
    // + 360 = 330. Clamp absorbs rounding error at the ends.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    // With length 3, t = 5 stays 5 in the period of 6 and gives 3 - |5 - 3| = 1.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.0f);
    // From 10 to 350 the wrapped 340 becomes -20; exactly 180 stays positive.
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // Aims at current + delta rather than target, so the step goes the short way: 350 towards 10
    // by 5 gives 355.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (deltaTime <= 0.0f) return current;  // no time passed: nothing moves, and no division by zero below
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // Approximates exp(-x) with a polynomial in the denominator. x is positive here, so the factor
    // does not exceed 1 and a long time step cannot make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // If the clamp cut the distance, this aims at a nearer point, which limits the speed;
    // originalTarget keeps the real goal for the overshoot test.
    target = current - change;
    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        // Output equals the target here, so the velocity becomes 0 and the next call starts from
        // rest.
        currentVelocity = (output - originalTarget) / deltaTime;
    }
    return output;
}

bool Mathf::Approximately(float a, float b) {
    // The fixed floor matters near zero, where the relative tolerance shrinks to nothing: without
    // it the strict comparison would not find 0 equal to 0.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.0f);
}

float Mathf::Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

// nearbyint follows the default rounding mode, which is round-half-to-even.
float Mathf::Round(float value) {
    return std::nearbyint(value);
}
int Mathf::RoundToInt(float value) {
    return SaturatedInt(std::nearbyint(value));
}
float Mathf::Floor(float value) {
    return std::floor(value);
}
int Mathf::FloorToInt(float value) {
    return SaturatedInt(std::floor(value));
}
float Mathf::Ceil(float value) {
    return std::ceil(value);
}
int Mathf::CeilToInt(float value) {
    return SaturatedInt(std::ceil(value));
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 1) return 1;
    // Subtracting 1 first keeps exact powers: 8 gives 7, then 7 + 1 = 8. The shifts copy the top
    // set bit into all lower bits, so 9 gives 8, then 15, then 16.
    std::uint32_t v = static_cast<std::uint32_t>(value - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

namespace {

// The classic permutation of 0..255, repeated so that lookups never wrap.
constexpr std::uint8_t Permutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,
    69,  142, 8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,
    94,  252, 219, 203, 117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136,
    171, 168, 68,  175, 74,  165, 71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122,
    60,  211, 133, 230, 220, 105, 92,  41,  55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161,
    1,   216, 80,  73,  209, 76,  132, 187, 208, 89,  18,  169, 200, 196, 135, 130, 116, 188, 159, 86,
    164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250, 124, 123, 5,   202, 38,  147, 118, 126,
    255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189, 28,  42,  223, 183, 170, 213,
    119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,   129, 22,  39,  253,
    19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,  242, 193,
    238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,
    222, 114, 67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The mask lets callers pass sums above 255, such as Perm(xi) + yi + 1.
int Perm(int i) {
    return Permutation[i & 255];
}

// 6t^5 - 15t^4 + 10t^3 has zero first and second derivatives at 0 and 1, so neighbouring cells
// join without a crease.
float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The low three bits pick one of eight directions, four diagonal and four along the axes; the
// result is its dot product with (x, y).
float GradientDot(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.0f;
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Cell coordinates wrap every 256 cells; take them modulo before converting so huge inputs stay defined.
    const int xi = static_cast<int>(std::fmod(fx, 256.0f) + 256.0f) & 255;
    // Adding 256 makes a negative remainder positive before the mask: -3 becomes 253.
    const int yi = static_cast<int>(std::fmod(fy, 256.0f) + 256.0f) & 255;
    const float xf = x - fx;
    const float yf = y - fy;
    const float u = Fade(xf);
    const float v = Fade(yf);
    // Hashes of the four cell corners: the first letter is the x side and the second the y side,
    // with b for the +1 neighbour. Each gradient below gets the offset from its own corner. At
    // whole-number points that offset and both fades are 0, so the result is 0.5.
    const int aa = Perm(Perm(xi) + yi);
    const int ab = Perm(Perm(xi) + yi + 1);
    const int ba = Perm(Perm(xi + 1) + yi);
    const int bb = Perm(Perm(xi + 1) + yi + 1);
    const float x1 = LerpUnclamped(GradientDot(aa, xf, yf), GradientDot(ba, xf - 1.0f, yf), u);
    const float x2 = LerpUnclamped(GradientDot(ab, xf, yf - 1.0f), GradientDot(bb, xf - 1.0f, yf - 1.0f), u);
    // The raw noise lies in [-1, 1]; map it to [0, 1].
    return Clamp01((LerpUnclamped(x1, x2, v) + 1.0f) * 0.5f);
}
