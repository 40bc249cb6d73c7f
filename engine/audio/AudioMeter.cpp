/*
 * Measures interleaved stereo sound in two ways: its overall level in decibels and its strongest
 * frequency. The frequency comes from mixing to mono, windowing, padding with zeros to a power of
 * two, transforming, and refining the highest bin with its neighbours. Input that is empty or too
 * quiet gives fixed results instead of a logarithm of zero.
 */
#include "engine/audio/AudioMeter.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {
constexpr double SilenceDecibels = -200.0;

// Transforms in place and needs a power-of-two size, since each pass doubles the block length
// until it equals `n`.
void Fft(std::vector<std::complex<double>>& values) {
    const std::size_t n = values.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        // Counts up in `j` with the bits reversed, carrying downwards: for 8 values `j` runs 4, 2,
        // 6, 1, 5, 3, 7.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when `i` is smaller keeps a pair from being swapped back.
        if (i < j) std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> unit(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * w;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                w *= unit;
            }
        }
    }
}
}  // namespace

double AudioMeter::RmsDecibels(std::span<const float> stereo) {
    if (stereo.empty()) return SilenceDecibels;
    double sum = 0.0;
    for (const float sample : stereo) sum += double(sample) * double(sample);
    const double rms = std::sqrt(sum / static_cast<double>(stereo.size()));
    // An rms of 1.0 gives 0 and 0.1 gives -20; the threshold of 1e-10 corresponds to the -200
    // floor.
    return rms > 1e-10 ? 20.0 * std::log10(rms) : SilenceDecibels;
}

double AudioMeter::StrongestFrequency(std::span<const float> stereo, int rate) {
    const std::size_t frames = stereo.size() / 2;
    if (frames < 4 || rate <= 0) return 0.0;
    std::size_t size = 1;
    while (size < frames * 2) size <<= 1;  // at least twice the frames: half-bin resolution
    std::vector<std::complex<double>> values(size);
    for (std::size_t i = 0; i < frames; ++i) {
        // A Hann window keeps a strong tone's leakage from hiding the peak.
        const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(frames - 1));
        values[i] = 0.5 * (double(stereo[2 * i]) + double(stereo[2 * i + 1])) * window;
    }
    Fft(values);
    std::size_t best = 0;
    double bestPower = 0.0;
    // Skips bin 0, the constant offset, and the upper half, which mirrors the lower for real
    // input. It also keeps both neighbours of `best` in range.
    for (std::size_t k = 1; k < size / 2; ++k) {
        const double power = std::norm(values[k]);
        if (power > bestPower) {
            bestPower = power;
            best = k;
        }
    }
    if (best == 0 || bestPower <= 1e-18) return 0.0;
    // Parabolic interpolation of the log magnitudes around the peak bin.
    const double a = std::log(std::abs(values[best - 1]) + 1e-30);
    const double b = std::log(std::abs(values[best]) + 1e-30);
    const double c = std::log(std::abs(values[best + 1]) + 1e-30);
    const double denominator = a - 2.0 * b + c;
    // With a = 1, b = 3 and c = 2 the offset is -0.5 / -3, about 0.17 bins towards the louder
    // neighbour. A flat peak keeps the bin itself.
    const double offset = std::abs(denominator) > 1e-12 ? 0.5 * (a - c) / denominator : 0.0;
    // Bin 64 with no offset, at a rate of 32000 and size 2048, is 1000 Hz.
    return (double(best) + offset) * double(rate) / double(size);
}
