#pragma once
#include <memory>

#include "RecordingPreferenceStore.h"
#include "WindowFixture.h"
#include "engine/device/Screen.h"
#include "engine/scene/RectTransform.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/Prefs.h"
#include "foundation/WidgetTypes.h"

// WindowTest with the widget types registered, an in-memory preference store and the headless
// phone screen (1080 x 2340, portrait) for every test.
class WidgetTest : public WindowTest {
protected:
    void SetUp() override {
        TypeRegistry::Global().Use(Orvex::RegisterWidgetTypes);
        WindowTest::SetUp();
        store = std::make_shared<RecordingPreferenceStore>();
        PlayerPrefs::SetStore(store);
        Orvex::Prefs::ClearCacheForTests();
        Screen::Reset();
    }
    void TearDown() override {
        WindowTest::TearDown();
        PlayerPrefs::Reopen();
        Orvex::Prefs::ClearCacheForTests();
        Screen::Reset();
    }
    // Frames of 1/60 s until at least `seconds` of game time have passed.
    static void RunFor(float seconds) {
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) Frame();
    }

    // A rectangle of `size` centred `centre` from its parent's centre.
    static Ref<RectTransform> MakeRect(const std::string& name, Ref<Transform> parent, Vector2 size,
                                       Vector2 centre = {}) {
        const Ref<GameObject> object = GameObject::Create(name, parent);
        const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
        rect->SetAnchoredPosition(centre);
        rect->SetSizeDelta(size);
        return rect;
    }

    std::shared_ptr<RecordingPreferenceStore> store;
};
