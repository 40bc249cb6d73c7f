#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioStreamResult.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Event.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/SerializableDictionary.h"

template <class T>
class TypeBuilder;
class AudioMixerGroup;
class AudioSource;
class AudioStreamSound;
class AudioStreamSystem;
class HttpRequest;

namespace Orvex {

// The internet radio: stations of the player's country from the game-services directory, or the
// player's own list, played as streams through the streaming audio system, with the mode, country,
// station and volume kept in the plain preference store.
//
// Beyond the plain rules:
// - The tries end after one full cycle: once every station of the mode's list failed in a row,
//   `playing` is false, "Error playing radio, no stations available..." is logged and OnLoadFailed
//   raised.
// - An opening that ends after a Stop, or after a newer opening began, is released, not played.
// - Directory replies are outside input: at most 1 MiB, elements without the members read (or
//   with over-long texts) skipped, the country code percent-encoded, a repeated country skipped; a
//   station address other than http or https fails its opening.
// - Destroyed during an opening, the radio releases that stream and touches nothing else.
// - A stored custom list that does not read is an empty list, with one logged error.
class Radio : public Behaviour, public SceneSingleton<Radio> {
public:
    using SceneSingleton<Radio>::Instance;

    enum class RadioMode { Undefined = -1, DefaultRadio = 0, CustomRadio = 1, MusicPlayer = 2 };

    struct Station {
        std::string name;
        std::string url_resolved;
        std::string favicon;
        std::string codec;  // empty for a station added by hand (stored as null)
        std::int32_t votes = 0;
        bool operator==(const Station&) const = default;
        static void Reflect(TypeBuilder<Station>& type);
    };

    static constexpr const char* ModeKey = "RADIO_MODE";
    static constexpr const char* DetectedCountryKey = "RADIO_DETECTED_COUNTRY";
    static constexpr const char* CountryKey = "RADIO_COUNTRY";
    static constexpr const char* CustomStationsKey = "RADIO_CUSTOM_STATIONS";
    static constexpr const char* StationKey = "RADIO_STATION";
    static constexpr const char* VolumeKey = "RADIO_VOLUME";
    static constexpr const char* FallbackCountry = "GB";
    static constexpr std::size_t MaxReplyBytes = 1u << 20;
    static constexpr float StopSeconds = 0.1f;

    std::string orvexServicesAPI;  // empty: the setting multiplayer.serverMainUrl without its last "/"
    RadioMode mode = RadioMode::DefaultRadio;
    std::string detectedCountry;
    std::string selectedCountry;
    Station selectedStation;
    static constexpr std::int32_t DEFAULT_RADIO_TOP = 30;
    std::int32_t top = DEFAULT_RADIO_TOP;
    float volume = 1.0f;
    bool initializing = false;
    bool busy = false;
    bool loading = false;
    bool playing = false;
    SerializableDictionary<std::string, std::string> countries;
    std::vector<Station> stations;
    std::vector<Station> customStations;
    Event<> OnLoadSuccess;
    Event<> OnLoadFailed;
    bool previousPressed = false;
    std::int32_t currentStationIndex = 0;
    bool initialized = false;

    Radio();
    ~Radio() override;

    void Reinitialize(RadioMode mode, std::string countryCode, std::int32_t top, float volume, bool autoPlay);
    void Play();
    void Stop();
    void Next();
    void Previous();
    void SetVolume(float volume);
    float GetVolume() const;
    void AddCustomStation(std::string name, std::string url, std::string favicon, std::int32_t votes);
    void RemoveCustomStation(const std::string& name);
    void LoadCustomStations();
    void SaveCustomStations();

    // Directory routines: each runs its callback when done (not after a failed countries or
    // stations request; always after the country-of-the-caller step).
    void GetCountryCodes(std::function<void()> callback);
    void GetCountryByIP(std::function<void()> callback);
    void GetTopRadioStations(std::function<void()> callback);

    // The list of the current mode.
    const std::vector<Station>& ModeStations() const;
    // The result of the last stream opening.
    AudioStreamResult StreamResult() const { return streamResult; }
    bool HasChannel() const;

    // The stored custom list's text: the indented JSON array, "codec" null when empty.
    static std::string WriteStations(const std::vector<Station>& list);
    // Reads a stored list in any layout; nothing when it does not read.
    static std::optional<std::vector<Station>> ReadStations(const std::string& text);

    static void Reflect(TypeBuilder<Radio>& type);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct Reply;
    struct Opening;

    std::string Base() const;
    std::shared_ptr<Reply> Get(const std::string& url);
    Coroutine ReinitializeRoutine(RadioMode mode, std::string countryCode, std::int32_t top, float volume,
                                  bool autoPlay);
    Coroutine CountriesRoutine(std::shared_ptr<bool> ok);
    Coroutine CountryByIpRoutine();
    Coroutine TopStationsRoutine(std::shared_ptr<bool> ok);
    Coroutine CallbackAfter(Coroutine work, std::shared_ptr<bool> ok, std::function<void()> callback);
    Coroutine PlayRoutine(Station station, std::function<void()> callback);
    Coroutine StopRoutine(std::function<void()> callback);
    Coroutine StopThenPlay();
    void Step(int direction);
    std::int32_t ClampedIndex() const;
    std::string MatchCountry(const std::string& code) const;
    void Abandon(Opening& opening);
    void StartAutoPlay();
    void StopNow();
    void OpeningFailed(const Station& station);
    std::int32_t IndexOfStored(const std::vector<Station>& list) const;

    AudioStreamSystem* system = nullptr;
    Ref<AudioMixerGroup> masterChannelGroup;
    std::shared_ptr<AudioStreamSound> stream;
    Ref<AudioSource> channel;
    AudioStreamResult streamResult = AudioStreamResult::Ok;
    std::vector<std::unique_ptr<HttpRequest>> requests;
    std::vector<std::shared_ptr<Opening>> openings;  // in flight
    std::uint64_t openingGeneration = 0;             // moves on at every opening and every stop
    CoroutineHandle reinitializing;
    std::size_t failuresInRow = 0;
    bool customLoaded = false;
};

}  // namespace Orvex
