#pragma once

class TypeRegistry;

// Registers the render layer's types for scene data, through TypeRegistry::Global().Use(...):
// assets ("Shader", "Material", "Texture", "Texture2D", "RenderTexture", "Cubemap", "Sprite", "Mesh",
// "Model", "AnimationClip", referenced by {"$asset": ...}), components ("Camera", "Light", "LensFlare",
// "MeshFilter", "MeshRenderer", "SkinnedMeshRenderer", "LineRenderer", "TrailRenderer",
// "SpriteRenderer", "ReflectionProbe", "LODGroup", "ParticleSystem", "ParticleSystemRenderer",
// "PostProcessVolume", "Animation", "Animator") with their fields, and their enums and module
// records. Nothing is open to mod files or the network. Runs RegisterSceneTypes first.
void RegisterRenderTypes(TypeRegistry& registry);

// Lets Resources::Load<Texture2D> read ".png", ".jpg" and ".jpeg" files, Material ".mat" files and
// Model ".glb" and ".gltf" files (once; later calls do nothing).
void RegisterRenderAssetLoaders();
