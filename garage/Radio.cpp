/*
 * Brings the radio from its stored preferences to a usable state and takes it down again.
 * Reinitialize starts one coroutine that settles the mode, the country list, the country, the
 * volume and the station list in that order, since later steps read what earlier ones wrote. The
 * choices are written back to the preferences on the way, so the next start resumes from them. The
 * same members are shared with the directory requests and the custom list, which are defined apart
 * from these steps.
 */
#include "garage/Radio.h"

#include <algorithm>
#include <cctype>

#include "engine/audio/AudioStreamSound.h"
#include "engine/audio/AudioStreamSystem.h"
#include "engine/net/HttpRequest.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"

namespace Orvex {

void Radio::Station::Reflect(TypeBuilder<Station>& type) {
    type.Field("name", &Station::name)
        .Field("url_resolved", &Station::url_resolved)
        .Field("favicon", &Station::favicon)
        .Field("codec", &Station::codec)
        .Field("votes", &Station::votes);
}

void Radio::Reflect(TypeBuilder<Radio>& type) {
    using R = Radio;
    type.Base<Behaviour>()
        .Field("orvexServicesAPI", &R::orvexServicesAPI)
        .Field("mode", &R::mode)
        .Field("detectedCountry", &R::detectedCountry)
        .Field("selectedCountry", &R::selectedCountry)
        .Field("selectedStation", &R::selectedStation)
        .Field("top", &R::top)
        .Field("volume", &R::volume)
        .Field("initializing", &R::initializing)
        .Field("busy", &R::busy)
        .Field("loading", &R::loading)
        .Field("playing", &R::playing)
        .Field("countries", &R::countries)
        .Field("stations", &R::stations)
        .Field("customStations", &R::customStations)
        .Field("OnLoadSuccess", &R::OnLoadSuccess)
        .Field("OnLoadFailed", &R::OnLoadFailed)
        .Field("previousPressed", &R::previousPressed)
        .Field("currentStationIndex", &R::currentStationIndex)
        .Field("initialized", &R::initialized)
        .Method("Play", &R::Play)
        .Method("Stop", &R::Stop)
        .Method("Next", &R::Next)
        .Method("Previous", &R::Previous)
        .Method("SetVolume", &R::SetVolume)
        .Method("RemoveCustomStation", &R::RemoveCustomStation);
}

Radio::Radio() = default;
Radio::~Radio() = default;

// The start step: the core system and its group, then a first initialisation without playing.
void Radio::Start() {
    // Neither pointer is set before this step, which is why OnDestroy tests `system`. An
    // initialisation that is already running is left alone rather than restarted.
    system = &AudioStreamSystem::Shared();
    masterChannelGroup = system->masterChannelGroup();
    if (!initializing) Reinitialize(RadioMode::Undefined, "", DEFAULT_RADIO_TOP, -1.0f, false);
}

// The end step. An opening still under way releases its stream when it ends; nothing else is touched.
void Radio::OnDestroy() {
    // Openings and requests are dropped before the early return below, because both can be in
    // flight while the radio is not yet initialised.
    for (const std::shared_ptr<Opening>& opening : openings) Abandon(*opening);
    openings.clear();
    requests.clear();
    if (!initialized || system == nullptr) return;
    // The channel is stopped before the stream it plays is released.
    system->StopChannel(channel);
    system->StopGroup();
    if (stream) system->Release(stream);
}

// Strips every trailing "/", so "base//" becomes "base". The callers append paths that start with
// "/", which leaves exactly one between the two.
std::string Radio::Base() const {
    std::string base =
        orvexServicesAPI.empty() ? Settings::GetString("multiplayer.serverMainUrl") : orvexServicesAPI;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

// Any mode but CustomRadio gets the directory's list. The result refers to a member, so it shows
// later changes to that list.
const std::vector<Radio::Station>& Radio::ModeStations() const {
    return mode == RadioMode::CustomRadio ? customStations : stations;
}

// Finds the last station by name, the first one winning when names repeat. An unknown name gives
// 0, and so does an empty list, so a caller must check for emptiness before indexing.
std::int32_t Radio::IndexOfStored(const std::vector<Station>& list) const {
    const std::string name = PlayerPrefs::GetString(StationKey, "");
    const auto it = std::find_if(list.begin(), list.end(), [&](const Station& s) { return s.name == name; });
    return it == list.end() ? 0 : static_cast<std::int32_t>(it - list.begin());
}

// Returns the directory's own spelling of a code: "gb" finds the key "GB" and gives "GB". A code
// that is not in `countries` gives an empty text, so the countries must be loaded first.
std::string Radio::MatchCountry(const std::string& code) const {
    const auto same = [](const std::string& a, const std::string& b) {
        // The sizes are compared first because std::equal would otherwise read past a shorter `b`.
        // The casts matter too, as std::tolower is undefined for negative char values.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) ==
                          std::tolower(static_cast<unsigned char>(y));
               });
    };
    if (code.empty()) return {};
    for (const auto& [key, name] : countries)
        if (same(key, code)) return key;
    return {};
}

void Radio::Reinitialize(RadioMode newMode, std::string countryCode, std::int32_t newTop, float newVolume,
                         bool autoPlay) {
    // A newer initialisation replaces one under way (a country picked while the lists load).
    reinitializing.Stop();
    reinitializing =
        StartCoroutine(ReinitializeRoutine(newMode, std::move(countryCode), newTop, newVolume, autoPlay));
}

Coroutine Radio::ReinitializeRoutine(RadioMode newMode, std::string countryCode, std::int32_t newTop,
                                     float newVolume, bool autoPlay) {
    initializing = loading = true;
    if (newMode == RadioMode::Undefined) {
        // A stored 0, 1 or 2 is taken as it is; anything else, such as -1 or 7, falls back to
        // DefaultRadio.
        const int stored = PlayerPrefs::GetInt(ModeKey, 0);
        newMode = stored >= 0 && stored <= 2 ? static_cast<RadioMode>(stored) : RadioMode::DefaultRadio;
    }
    PlayerPrefs::SetInt(ModeKey, static_cast<int>(newMode));
    mode = newMode;

    // Shared with the awaited routine, which reports its success through it.
    auto listed = std::make_shared<bool>(false);
    co_await CountriesRoutine(listed);
    if (!*listed) co_return;  // stays initialising: see the failure rules
    co_await CountryByIpRoutine();

    // A country passed in wins over the stored one, and the detected one serves only when none is
    // stored. This must follow both awaits, which supply the list to match against and the
    // detected country.
    selectedCountry = MatchCountry(
        !countryCode.empty() ? countryCode : PlayerPrefs::GetString(CountryKey, detectedCountry));
    PlayerPrefs::SetString(CountryKey, selectedCountry);

    // Exactly -1 asks for the stored volume, or the current one when none is stored.
    if (newVolume == -1.0f) newVolume = PlayerPrefs::GetFloat(VolumeKey, volume);
    volume = newVolume;
    PlayerPrefs::SetFloat(VolumeKey, volume);
    // TopStationsRoutine reads `top` and `selectedCountry` from the members, so both are set
    // before it runs.
    top = newTop;

    if (mode == RadioMode::MusicPlayer) co_return;  // no player for it: stays initialising
    if (mode == RadioMode::CustomRadio) {
        initializing = false;
        initialized = true;
        LoadCustomStations();
        // The index is looked up by name after each load, since a station's place in the list can
        // change.
        currentStationIndex = IndexOfStored(customStations);
    } else {
        auto found = std::make_shared<bool>(false);
        co_await TopStationsRoutine(found);
        if (!*found) co_return;
        initializing = false;
        initialized = true;
        currentStationIndex = IndexOfStored(stations);
    }

    if (!autoPlay) {
        SetVolume(volume);
        loading = false;
        co_return;
    }
    // Whatever plays now is stopped before the new station starts.
    co_await StopRoutine({});
    const std::vector<Station>& list = ModeStations();
    if (list.empty()) {
        loading = false;
        co_return;
    }
    // Started as a coroutine of its own and not awaited, so `reinitializing` does not refer to it.
    // `loading` is still true at this point.
    StartCoroutine(
        PlayRoutine(list[static_cast<std::size_t>(currentStationIndex)], [this] { SetVolume(volume); }));
}

void Radio::StartAutoPlay() {
    Reinitialize(RadioMode::Undefined, "", DEFAULT_RADIO_TOP, -1.0f, true);
}

}  // namespace Orvex
