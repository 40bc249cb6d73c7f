#pragma once

class TypeRegistry;

// Registers the scene's own types (GameObject, Component, Behaviour, Transform, RectTransform) and
// the engine value types components hold (Keyframe, AnimationCurve, Gradient and its keys, Bounds).
// Run it through TypeRegistry::Global().Use(RegisterSceneTypes) before registering a component
// (every component's base chain starts here) and before loading scene data.
void RegisterSceneTypes(TypeRegistry& registry);
