#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
class GameObject;

namespace Orvex {

// The trailer's sound object (child "Sound", loaded from the trailer sound template): the looping
// chain and load-swing sources, the legs motor, the coupling clank and air lines, and one-shot
// clips played through short-lived copies of a disabled template source.
class TrailerAudio : public Behaviour {
public:
    std::vector<Ref<AudioClip>> _brakePressed;
    std::vector<Ref<AudioClip>> _brakeReleased;
    std::vector<Ref<AudioClip>> _bounceMid;
    std::vector<Ref<AudioClip>> _bounce;
    std::vector<Ref<AudioClip>> parkingBrakes;
    Ref<AudioSource> chain;
    Ref<AudioSource> swing;
    Ref<AudioSource> legs;
    Ref<AudioSource> connect;
    Ref<AudioSource> connectAir;
    Ref<GameObject> brakeTemplate;
    float NoiseVolume = 0.7f;  // chain, swing and bumps
    float volume = 1.0f;

    // Plays a clip once through a copy of the template source, destroyed after the clip's length;
    // nothing for a missing clip or a volume below 0.01.
    void PlayOneTime(Ref<AudioClip> clip, float volume);
    void PlayBounceSound(bool isMid);
    // The given clip, or a random one of the list when none is given, at full volume.
    void PlayParkingBrakeSound(Ref<AudioClip> clip = {});
    void PlayBrakeReleaseSound(Ref<AudioClip> clip = {});
    void PlayBrakePressedSound();

    static void Reflect(TypeBuilder<TrailerAudio>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    void Start() override;

private:
    // Takes the sources and the template by their child names when the template left them unset.
    void FindParts();
};

}  // namespace Orvex
