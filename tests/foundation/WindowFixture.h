/*
 * Gives window tests a reset engine, a scene loader and shortcuts for stepping frames, pressing
 * keys and looking up objects. A test loads a scene from JSON text first, since the lookups search
 * the live objects. Derived fixtures that add to the set-up or tear-down must still call the
 * versions here.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerSimulator.h"
#include "foundation/WindowTypes.h"
#include "tests/support/LogRecorder.h"

// A fresh engine with the window types registered; scenes come from small scene-data fixtures.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::Global().Use(Orvex::RegisterWindowTypes);
        Engine::Reset();
    }
    void TearDown() override { Engine::Reset(); }

    // A failed ASSERT leaves only this function, so the calling test carries on without its scene.
    static void Load(const char* scene) {
        const SceneDataResult result = SceneData::LoadScene(Json::parse(scene), "fixture.json");
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
    }
    static void Frame() { Engine::Tick(1.0f / 60.0f); }
    // One frame in which the back key goes down (and up again after it).
    static void PressBack() {
        Input::FeedKey(KeyCode::Escape, true);
        Frame();
        Input::FeedKey(KeyCode::Escape, false);
    }
    template <class T>
    static Ref<T> Find(const std::string& path) {
        const Ref<GameObject> object = FindAny(path);
        return object ? object->GetComponent<T>() : Ref<T>();
    }
    // By path from a root, inactive objects included.
    static Ref<GameObject> FindAny(const std::string& path) {
        const auto slash = path.find('/');
        // "Canvas/A/Mark" is looked up as the root "/Canvas" and then "A/Mark" below it. Without a
        // slash the whole path is the root's name.
        const Ref<GameObject> root = GameObject::Find("/" + path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        const Ref<Transform> child = root->transform()->Find(path.substr(slash + 1));
        return child ? child->gameObject() : Ref<GameObject>();
    }
    static bool Active(const std::string& path) {
        const Ref<GameObject> object = FindAny(path);
        // Reads the object's own flag, so an inactive parent is not noticed. A path that does not
        // exist counts as inactive.
        return object && object->activeSelf();
    }

    LogRecorder log;
    PointerSimulator finger{0, true, true};
};
