/*
 * Opens SDL's audio device in queue mode and keeps a short lead of mixed stereo floats in it; each
 * Feed measures what is still queued and renders just the shortfall.
 */
#include "engine/platform/AudioOutput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <span>

std::unique_ptr<AudioOutput> AudioOutput::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = nullptr;  // queued from the main thread
    SDL_AudioSpec got{};
    // The device may run at its own rate (the mix follows it); SDL converts format and channels.
    const SDL_AudioDeviceID device =
        SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device == 0) {
        error = SDL_GetError();
        // No AudioOutput exists yet to do this in its destructor, so the subsystem is given back
        // here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(device, got.freq));
    // SDL opens devices paused; without this the queue would never drain.
    SDL_PauseAudioDevice(device, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::Feed() {
    constexpr std::size_t FrameBytes = 2 * sizeof(float);
    const std::int64_t lead = std::int64_t(LeadSeconds * rate());
    const std::int64_t waiting = std::int64_t(SDL_GetQueuedAudioSize(device) / FrameBytes);
    // At 48000 Hz the lead is 2880 frames; with 2000 still waiting, 880 are mixed. A queue already
    // past the lead gives 0.
    const std::int64_t frames = std::clamp<std::int64_t>(lead - waiting, 0, lead);
    if (frames == 0) return;
    block.resize(std::size_t(frames) * 2);
    renderer.Render(std::span<float>(block));
    if (SDL_QueueAudio(device, block.data(), Uint32(block.size() * sizeof(float))) == 0) queued += frames;
}
