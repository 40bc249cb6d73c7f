#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerSimulator.h"
#include "engine/ui/RegisterUiTypes.h"

// A fresh engine with an event system and one overlay canvas filling the headless screen
// (1080 x 2340, scale 1: canvas units are screen pixels, origin bottom-left).
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copies (Instantiate) go through scene data, which needs the registered types.
        TypeRegistry::Global().Use(RegisterSceneTypes);
        TypeRegistry::Global().Use(RegisterUiTypes);
        Engine::Reset();
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = MakeCanvas("Canvas", 0);
    }
    void TearDown() override { Engine::Reset(); }

    static Ref<Canvas> MakeCanvas(const std::string& name, int sortingOrder) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        const Ref<Canvas> c = object->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        object->AddComponent<GraphicRaycaster>();
        return c;
    }

    // A rectangle of `size` whose centre is `centre` (in the parent's space, from its centre).
    static Ref<RectTransform> MakeRect(const std::string& name, Ref<Transform> parent, Vector2 centre,
                                       Vector2 size) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta(size);
        return rect;
    }

    // A rectangle with an image (a raycast target), placed by its screen centre (parents unscaled).
    Ref<RectTransform> MakeImage(const std::string& name, Vector2 screenCentre, Vector2 size,
                                 Ref<Transform> parent = {}) {
        if (!parent) parent = canvas->transform();
        const auto* parentRect = dynamic_cast<const RectTransform*>(parent.Get());
        const Vector2 parentCentre =
            parentRect ? PointerSimulator::CentreOf(*parentRect) : Vector2(540, 1170);
        const Ref<RectTransform> rect = MakeRect(name, parent, screenCentre - parentCentre, size);
        rect->gameObject()->AddComponent<Image>();
        return rect;
    }

    static void Frame() { Engine::Tick(1.0f / 60.0f); }

    Ref<Canvas> canvas;
    PointerSimulator finger{0, true, true};
};
