#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioStreamResult.h"
#include "engine/scene/Ref.h"

class AudioMixer;
class AudioMixerGroup;
class AudioSource;
class AudioStreamSound;
class GameObject;

// The streaming audio system: internet MP3 streams opened by address and played on channels.
// - OpenStream runs on any thread (it blocks on the network): it returns once the response and the
//   first decoded frame are there, or fails, within the setting `audio.streamOpenSeconds` (default 10).
// - A channel is an AudioSource on an object of the system's own playing the sound's streamed clip
//   into the master channel group, so AudioRenderer (and the window's sound output) hears it.
// - Channels, the group and the system's objects belong to the main thread; a call through an empty
//   or stopped channel returns an error result and changes nothing.
class AudioStreamSystem {
public:
    static constexpr float DefaultOpenSeconds = 10.0f;

    // The core system, one per process.
    static AudioStreamSystem& Shared();

    // The mixer group every channel plays into (main thread).
    Ref<AudioMixerGroup> masterChannelGroup();

    // Any thread. On Ok, `sound` holds the opened stream.
    AudioStreamResult OpenStream(const std::string& url, std::shared_ptr<AudioStreamSound>& sound);
    // Opens on a worker thread of the system's own and hands the outcome to `opened` there (it must
    // not touch engine objects). Workers still running when the process ends are waited for.
    using Opened = std::function<void(AudioStreamResult result, std::shared_ptr<AudioStreamSound> sound)>;
    void OpenStreamOnWorker(std::string url, Opened opened);
    // Main thread: plays an opened sound on a new channel, not paused, at volume 1.
    AudioStreamResult PlaySound(const std::shared_ptr<AudioStreamSound>& sound, Ref<AudioSource>& channel);
    AudioStreamResult SetChannelVolume(const Ref<AudioSource>& channel, float volume);
    AudioStreamResult GetChannelVolume(const Ref<AudioSource>& channel, float& volume) const;
    AudioStreamResult StopChannel(const Ref<AudioSource>& channel);
    // Stops every channel of the master group.
    AudioStreamResult StopGroup();
    // Ends the sound's transfer and frees its buffers; its channels fall silent.
    AudioStreamResult Release(std::shared_ptr<AudioStreamSound>& sound);

    // Channels playing now (main thread).
    std::size_t PlayingChannels() const;

    static float OpenSeconds();

    ~AudioStreamSystem();
    AudioStreamSystem(const AudioStreamSystem&) = delete;
    AudioStreamSystem& operator=(const AudioStreamSystem&) = delete;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    AudioStreamSystem() = default;
    Ref<GameObject> Holder();

    Ref<AudioMixer> mixer;
    Ref<AudioMixerGroup> group;
    Ref<GameObject> holder;
    std::vector<Ref<AudioSource>> channels;
    std::mutex workersLock;
    std::vector<Worker> workers;
};
