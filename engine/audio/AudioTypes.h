#pragma once

class TypeRegistry;

// Registers the audio layer's types for scene data: "AudioClip", "AudioMixer", "AudioMixerGroup"
// (referenced by {"$asset": ...}) and the components "AudioSource" and "AudioListener" with their
// fields. Nothing is open to mod files or the network. Runs RegisterSceneTypes first.
void RegisterAudioTypes(TypeRegistry& registry);

// Lets Resources::Load<AudioClip> read ".wav" and ".ogg" files (once; later calls do nothing).
void RegisterAudioAssetLoaders();
