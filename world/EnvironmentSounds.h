#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
class GameObject;

namespace Orvex {

// The ambience of the road: looping beds for the city or the highway, and one-shots drawn every
// 15 s by hour of day and rarity; all fade out while it rains and come back after.
class EnvironmentSounds : public Behaviour {
public:
    struct EnvironmentSound {
        Ref<AudioClip> clip;
        bool InCity = false;
        bool InHighway = false;
        int StartTime = 0;  // hour
        int EndTime = 23;   // hour
        bool Loop = false;
        float Probability = 5.0f;  // played when a draw in [0, Probability] is below 5

        static void Reflect(TypeBuilder<EnvironmentSound>& type);
    };

    bool isActive = true;
    std::vector<EnvironmentSound> sounds;
    Ref<GameObject> templateObject;  // reflected as "template"
    bool isRaining = false;
    bool isSet = false;
    bool inCity = true;
    std::vector<Ref<AudioSource>> loops;
    float time = 0.0f;
    Ref<AudioSource> source;
    Ref<GameObject> go;
    float volume = 1.0f;

    void SetSounds(bool isInCity);
    void Enabled();
    void PlayRandomSounds();
    static bool BetweenTime(int hour, int startTime, int endTime);
    void PlayOneTime(Ref<AudioClip> clip);
    void SetInterior(bool isOut, float windowPosition);

    static void Reflect(TypeBuilder<EnvironmentSounds>& type);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool Matches(const EnvironmentSound& sound) const { return inCity ? sound.InCity : sound.InHighway; }
    void SetBedVolume();
    std::uint64_t spawnListener = 0;
};

}  // namespace Orvex
