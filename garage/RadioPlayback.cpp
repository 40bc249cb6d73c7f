// The radio's playing, stopping, station changes and volume.
#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/audio/AudioStreamSound.h"
#include "engine/audio/AudioStreamSystem.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "garage/Radio.h"

namespace Orvex {

// One stream opening on the audio system's worker. The worker fills it in; the routine that started
// it takes the result on the main thread. An abandoned opening (its radio gone) releases its stream
// itself.
struct Radio::Opening {
    std::uint64_t generation = 0;
    std::mutex lock;
    bool done = false;
    bool abandoned = false;
    AudioStreamResult result = AudioStreamResult::ErrInternal;
    std::shared_ptr<AudioStreamSound> sound;

    bool Done() {
        std::lock_guard guard(lock);
        return done;
    }
};

void Radio::Abandon(Opening& opening) {
    std::shared_ptr<AudioStreamSound> sound;
    {
        std::lock_guard guard(opening.lock);
        opening.abandoned = true;
        sound = std::move(opening.sound);
    }
    if (sound) sound->Release();
}

bool Radio::HasChannel() const {
    return static_cast<bool>(channel);
}

void Radio::Play() {
    if (!initialized) {
        if (!initializing) StartAutoPlay();
        return;
    }
    if (playing) {
        OnLoadSuccess.Invoke();
        return;
    }
    const std::vector<Station>& list = ModeStations();
    if (list.empty()) return;  // nothing to play
    failuresInRow = 0;
    StartCoroutine(PlayRoutine(list[static_cast<std::size_t>(ClampedIndex())], {}));
}

void Radio::Stop() {
    failuresInRow = 0;
    StartCoroutine(StopRoutine({}));
}

void Radio::Next() {
    Step(+1);
}

void Radio::Previous() {
    Step(-1);
}

// Next (+1) and Previous (-1): a change while one is under way is ignored; stopped, the current
// station is played again.
void Radio::Step(int direction) {
    if (!initialized) {
        if (!initializing) StartAutoPlay();
        return;
    }
    if (busy) return;
    const std::vector<Station>& list = ModeStations();
    if (list.empty()) return;
    busy = true;
    previousPressed = direction < 0;
    const auto count = static_cast<std::int32_t>(list.size());
    currentStationIndex = ClampedIndex();
    if (playing) currentStationIndex = (currentStationIndex + direction + count) % count;
    StartCoroutine(StopThenPlay());
}

std::int32_t Radio::ClampedIndex() const {
    const auto count = static_cast<std::int32_t>(ModeStations().size());
    return currentStationIndex >= 0 && currentStationIndex < count ? currentStationIndex : 0;
}

Coroutine Radio::StopThenPlay() {
    co_await StopRoutine({});
    const std::vector<Station>& list = ModeStations();
    if (list.empty()) {
        busy = false;
        co_return;
    }
    co_await PlayRoutine(list[static_cast<std::size_t>(ClampedIndex())], {});
}

void Radio::StopNow() {
    playing = false;
    ++openingGeneration;  // an opening under way is released when it ends
    if (!initialized || system == nullptr) return;
    system->StopChannel(channel);
    channel = {};
    system->StopGroup();
    if (stream) system->Release(stream);
}

Coroutine Radio::StopRoutine(std::function<void()> callback) {
    StopNow();
    co_await WaitForSeconds(StopSeconds);
    if (callback) callback();
}

Coroutine Radio::PlayRoutine(Station station, std::function<void()> callback) {
    co_await NextFrame{};
    if (!initialized) {
        if (!initializing) StartAutoPlay();
        co_return;
    }
    if (playing) {
        OnLoadSuccess.Invoke();
        co_return;
    }
    if (system == nullptr) system = &AudioStreamSystem::Shared();
    selectedStation = station;
    loading = true;
    auto opening = std::make_shared<Opening>();
    opening->generation = ++openingGeneration;
    openings.push_back(opening);
    system->OpenStreamOnWorker(station.url_resolved,
                               [opening](AudioStreamResult result, std::shared_ptr<AudioStreamSound> sound) {
                                   std::lock_guard guard(opening->lock);
                                   opening->done = true;
                                   opening->result = result;
                                   if (opening->abandoned) {
                                       if (sound) sound->Release();
                                   } else {
                                       opening->sound = std::move(sound);
                                   }
                               });
    const WaitUntil opened([opening] { return opening->Done(); });
    co_await opened;
    std::erase(openings, opening);
    std::shared_ptr<AudioStreamSound> sound = std::move(opening->sound);

    if (opening->generation != openingGeneration) {
        // Stopped, or a newer opening began, while this one ran: it must not start to sound.
        if (sound) system->Release(sound);
        if (openings.empty()) busy = loading = false;
        co_return;
    }
    busy = loading = false;
    streamResult = opening->result;
    if (streamResult == AudioStreamResult::Ok) streamResult = system->PlaySound(sound, channel);
    if (streamResult != AudioStreamResult::Ok) {
        if (sound) system->Release(sound);
        OpeningFailed(station);
        co_return;
    }
    failuresInRow = 0;
    playing = true;
    stream = std::move(sound);
    SetVolume(PlayerPrefs::GetFloat(VolumeKey, volume));
    if (callback) callback();
    OnLoadSuccess.Invoke();
    PlayerPrefs::SetString(StationKey, station.name);
}

// A station that cannot be opened: the next (or previous) one is tried, until every station of the
// mode's list has failed in a row.
void Radio::OpeningFailed(const Station& station) {
    ++failuresInRow;
    if (!stations.empty() && failuresInRow < ModeStations().size()) {
        playing = true;  // so the change below moves on instead of replaying
        Debug::LogError(Invariant::Format("Error playing radio \"{0}\", trying next radio...", station.name));
        if (previousPressed)
            Previous();
        else
            Next();
        return;
    }
    failuresInRow = 0;
    playing = false;
    Debug::LogError("Error playing radio, no stations available...");
    OnLoadFailed.Invoke();
}

void Radio::SetVolume(float value) {
    volume = value;
    PlayerPrefs::SetFloat(VolumeKey, value);
    if (!initialized || system == nullptr || !std::isfinite(value)) return;
    system->SetChannelVolume(channel, std::clamp(value, 0.0f, 1.0f));
}

float Radio::GetVolume() const {
    if (!initialized || system == nullptr) return 0.0f;
    float value = 0.0f;
    system->GetChannelVolume(channel, value);
    return value;
}

}  // namespace Orvex
