#pragma once
#include <span>

// Measures a stretch of the mix (interleaved stereo float frames, as AudioRenderer writes them):
// how loud it is and which frequency is strongest. For headless checks of what would be heard.
class AudioMeter {
public:
    // RMS over both channels in dBFS (a full-scale sine reads about -3); -200 for silence.
    static double RmsDecibels(std::span<const float> stereo);
    // The frequency in Hz with the most energy (the channels averaged), from a zero-padded FFT with
    // the peak interpolated between bins; 0 for silence or an empty span.
    static double StrongestFrequency(std::span<const float> stereo, int rate);
};
