/*
 * Opens internet streams, on the caller's thread or on workers, and plays them as audio sources
 * under one persistent object and one mixer group. An opened sound goes to PlaySound, which wraps
 * its ring in a streamed clip on a new source and keeps a reference to that source. Stopping a
 * channel removes the source and its clip but leaves the sound open; Release ends the sound
 * itself. The worker list is guarded by a lock, while the channel list has none and relies on
 * main-thread use.
 */
#include "engine/audio/AudioStreamSystem.h"

#include <chrono>
#include <cmath>
#include <exception>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStreamSound.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpUrl.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Settings.h"

namespace {
constexpr const char* Tag = "AudioStream";
}  // namespace

AudioStreamSystem& AudioStreamSystem::Shared() {
    // The HTTP worker is set up on this (the main) thread before any opening can run on a worker.
    HttpClient::Shared();
    static AudioStreamSystem system;
    return system;
}

float AudioStreamSystem::OpenSeconds() {
    const double seconds = Settings::GetDouble("audio.streamOpenSeconds", DefaultOpenSeconds);
    // Zero, negative, infinite and NaN settings fall back to the default of 10 seconds, which also
    // keeps the later conversion to clock ticks away from non-finite values.
    return std::isfinite(seconds) && seconds > 0.0 ? static_cast<float>(seconds) : DefaultOpenSeconds;
}

Ref<AudioMixerGroup> AudioStreamSystem::masterChannelGroup() {
    // Made on first use, and made again if either reference has become empty, so callers should
    // ask each time rather than keep the group.
    if (!mixer || !group) {
        mixer = AudioMixer::Create("AudioStreamSystem");
        group = mixer->AddGroup("Master");
    }
    return group;
}

Ref<GameObject> AudioStreamSystem::Holder() {
    if (!holder) {
        holder = GameObject::Create("AudioStreamSystem");
        // Channels are children of this object, so it has to outlive a scene change for them to
        // play on.
        Object::DontDestroyOnLoad(holder);
    }
    return holder;
}

AudioStreamResult AudioStreamSystem::OpenStream(const std::string& url,
                                                std::shared_ptr<AudioStreamSound>& sound) {
    const std::string scheme = HttpUrl::SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        Log::Warning(Tag, "not an http or https address: " + HttpUrl::ForLog(url));
        return AudioStreamResult::ErrInvalidUrl;
    }
    // Turns exceptions such as a failed allocation or thread start into ErrInternal. This matters
    // on a worker thread, where an escaping exception would end the process.
    try {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(OpenSeconds()));
        return AudioStreamSound::Open(url, deadline, sound);
    } catch (const std::exception& e) {
        Log::Error(Tag, HttpUrl::ForLog(url) + ": " + e.what());
        sound.reset();
        return AudioStreamResult::ErrInternal;
    }
}

void AudioStreamSystem::OpenStreamOnWorker(std::string url, Opened opened) {
    std::lock_guard guard(workersLock);
    // Finished workers are joined here, so the list holds only those still opening.
    std::erase_if(workers, [](Worker& worker) {
        // The flag is set as the worker's last step, so this join waits only for the thread to
        // exit. A worker whose callback is still running is left in the list.
        if (!worker.done->load()) return false;
        worker.thread.join();
        return true;
    });
    // Shared by the thread and its list entry, because the entry can move when the vector grows or
    // is pruned and the thread needs a flag that stays put.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([this, url = std::move(url), opened = std::move(opened), done] {
        std::shared_ptr<AudioStreamSound> sound;
        const AudioStreamResult result = OpenStream(url, sound);
        if (opened) opened(result, std::move(sound));
        done->store(true);
    });
    workers.push_back({std::move(thread), std::move(done)});
}

AudioStreamSystem::~AudioStreamSystem() {
    std::lock_guard guard(workersLock);
    for (Worker& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
}

AudioStreamResult AudioStreamSystem::PlaySound(const std::shared_ptr<AudioStreamSound>& sound,
                                               Ref<AudioSource>& channel) {
    // Emptied before the checks, so a refused sound does not leave an old channel in the caller's
    // variable.
    channel = {};
    if (!sound || sound->Released() || !sound->Ring()) return AudioStreamResult::ErrInternal;
    Ref<GameObject> object = GameObject::Create("Channel", Holder()->transform());
    Ref<AudioSource> source = object->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = true;
    source->clip = AudioClip::CreateStreamed("Stream", sound->Ring());
    source->outputAudioMixerGroup = masterChannelGroup();
    source->volume = 1.0f;
    source->Play();
    // References whose source is gone are dropped here, which keeps the list from growing with
    // channels destroyed elsewhere.
    std::erase_if(channels, [](const Ref<AudioSource>& c) { return !c; });
    channels.push_back(source);
    channel = source;
    return AudioStreamResult::Ok;
}

AudioStreamResult AudioStreamSystem::SetChannelVolume(const Ref<AudioSource>& channel, float volume) {
    AudioSource* source = channel.Get();
    // NaN and infinity are refused before they reach the mix; finite values are stored without
    // clamping.
    if (source == nullptr || !std::isfinite(volume)) return AudioStreamResult::ErrInternal;
    source->volume = volume;
    return AudioStreamResult::Ok;
}

AudioStreamResult AudioStreamSystem::GetChannelVolume(const Ref<AudioSource>& channel, float& volume) const {
    const AudioSource* source = channel.Get();
    if (source == nullptr) return AudioStreamResult::ErrInternal;
    volume = source->volume;
    return AudioStreamResult::Ok;
}

AudioStreamResult AudioStreamSystem::StopChannel(const Ref<AudioSource>& channel) {
    AudioSource* source = channel.Get();
    if (source == nullptr) return AudioStreamResult::ErrInternal;
    source->Stop();
    // The local reference keeps hold of the clip after the source lets go of it, so that it can
    // still be released. A clip without a stream is not touched, as it may not be this system's.
    if (Ref<AudioClip> clip = source->clip; clip && clip->stream) {
        source->clip = {};
        RuntimeAssets::Release(clip);  // the clip holds the stream's ring
    }
    // Disabled at once, so the next rendered block no longer hears it; the object goes at frame end.
    source->SetEnabled(false);
    Object::Destroy(source->gameObject());
    std::erase_if(channels, [&](const Ref<AudioSource>& c) { return !c || c == channel; });
    return AudioStreamResult::Ok;
}

AudioStreamResult AudioStreamSystem::StopGroup() {
    // Iterates over a copy, because StopChannel erases from channels and would invalidate the
    // iterators.
    const std::vector<Ref<AudioSource>> playing = channels;
    for (const Ref<AudioSource>& channel : playing)
        if (channel) StopChannel(channel);
    channels.clear();
    return AudioStreamResult::Ok;
}

AudioStreamResult AudioStreamSystem::Release(std::shared_ptr<AudioStreamSound>& sound) {
    if (!sound) return AudioStreamResult::ErrInternal;
    // Acts on the sound itself, so other holders of the pointer see it as released and PlaySound
    // refuses it; the reset below drops just the caller's share.
    sound->Release();
    sound.reset();
    return AudioStreamResult::Ok;
}

std::size_t AudioStreamSystem::PlayingChannels() const {
    std::size_t count = 0;
    for (const Ref<AudioSource>& channel : channels)
        if (channel && channel->isPlaying()) ++count;
    return count;
}
