#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRenderer.h"

// Plays the game's audio mix on the desktop's sound device. Feed, once a frame on the main
// thread, tops the device's queue up to `LeadSeconds` ahead from an AudioRenderer, so no other
// thread ever touches the scene. Without a device the sound stays off and the game runs on.
class AudioOutput {
public:
    static constexpr double LeadSeconds = 0.06;  // over three 60 Hz frames: a slow frame does not gap

    // The default device of SDL's audio driver (SDL_AUDIODRIVER names another); nothing, with
    // `error` set, when there is none.
    static std::unique_ptr<AudioOutput> Open(std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    void Feed();
    int rate() const { return renderer.outputRate(); }
    // Frames mixed and queued since the device opened.
    std::int64_t framesQueued() const { return queued; }

private:
    AudioOutput(std::uint32_t device, int rate) : device(device), renderer(rate) {}
    std::uint32_t device;
    AudioRenderer renderer;
    std::vector<float> block;
    std::int64_t queued = 0;
};
