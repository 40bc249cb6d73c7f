/*
 * Measures what it costs to turn a user interface of 40 windows and 40 fitted holders between
 * portrait and landscape. A scene is built on a reset engine with preferences held in memory. A
 * switch then stores the other orientation, lets the manager act on it, and rebuilds the layouts
 * that were marked, in that order. One benchmark times the whole sequence, one leaves out the
 * final rebuild, and the baseline marks and rebuilds all layouts without any switch.
 */
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "foundation/Prefs.h"
#include "foundation/RelativeExpand.h"
#include "foundation/UIManager.h"
#include "foundation/UIResponsiveWindow.h"
#include "foundation/UIScaleFitter.h"
#include "foundation/UIWindowView.h"

using namespace Orvex;

namespace {

constexpr int WindowCount = 40;
constexpr int FitterCount = 40;
constexpr int ItemsPerView = 10;
// Must not exceed ItemsPerView, because AddWindow takes this many items from the front of each
// view's list.
constexpr int ReferencesPerWindow = 5;

// Keeps the preferences in memory: the switch reads the stored orientation, and a file-backed
// store would measure the disk.
class MemoryStore final : public PreferenceStore {
public:
    int GetInt(std::string_view key, int fallback) override { return Get(key, fallback); }
    float GetFloat(std::string_view key, float fallback) override { return Get(key, fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        return Get(key, std::string(fallback));
    }
    bool SetInt(std::string_view key, int value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override { return Set(key, value); }
    bool SetString(std::string_view key, std::string_view value) override {
        return Set(key, std::string(value));
    }
    bool HasKey(std::string_view key) override { return entries.find(key) != entries.end(); }
    bool DeleteKey(std::string_view key) override {
        // Deleting a key that is not there also reports success.
        if (const auto it = entries.find(key); it != entries.end()) entries.erase(it);
        return true;
    }
    bool DeleteAll() override {
        entries.clear();
        return true;
    }
    bool Save() override { return true; }

private:
    template <class T>
    T Get(std::string_view key, T fallback) {
        // The fallback is returned when the key is missing and also when its value was stored as
        // another type: after SetInt("a", 3), GetFloat("a", 1) gives 1, not 3.
        const auto it = entries.find(key);
        if (it == entries.end()) return fallback;
        const T* value = std::get_if<T>(&it->second);
        return value ? *value : fallback;
    }
    template <class T>
    bool Set(std::string_view key, T value) {
        // Overwrites an earlier value together with its type, so the last setter decides which
        // getter finds it.
        entries[std::string(key)] = std::move(value);
        return true;
    }
    // The transparent comparator lets find() take a string_view without building a std::string for
    // each lookup.
    std::map<std::string, std::variant<int, float, std::string>, std::less<>> entries;
};

// Re-reads a few widgets from its table, as the game's windows do on each orientation change.
class BenchWindow : public UIResponsiveWindow {
public:
    std::vector<Ref<GameObject>> widgets;
    static const std::string& Key(int i) {
        // The key strings are built once and handed out by reference, so re-reading the widgets
        // during a switch does not time string building. The index must lie between 0 and
        // ReferencesPerWindow - 1.
        static const std::vector<std::string> keys = [] {
            std::vector<std::string> made;
            for (int k = 0; k < ReferencesPerWindow; ++k) made.push_back("widget_" + std::to_string(k));
            return made;
        }();
        return keys[static_cast<std::size_t>(i)];
    }

protected:
    void OnUpdateReferences() override {
        // Cleared before the table is checked, so a window without a table ends up with no widgets
        // and not with the previous ones.
        widgets.clear();
        const Ref<CommonReferenceData> table = ReferenceData();
        if (!table) return;
        for (int i = 0; i < ReferencesPerWindow; ++i) widgets.push_back(table->Get<GameObject>(Key(i)));
    }
};

// Creates an object with a RectTransform of the given size under the parent. The canvas passes an
// empty parent.
Ref<RectTransform> MakeRect(const std::string& name, Ref<Transform> parent, Vector2 size) {
    const Ref<GameObject> object = GameObject::Create(name, parent);
    const Ref<RectTransform> rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
}

// A column of items with images: one layout of a window.
Ref<RectTransform> MakeView(const std::string& name, Ref<Transform> window, UIWindowOrientation orientation,
                            std::vector<Ref<GameObject>>& items) {
    const Ref<RectTransform> view = MakeRect(name, window, {500, 900});
    view->gameObject()->AddComponent<UIWindowView>()->orientation = orientation;
    view->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    for (int i = 0; i < ItemsPerView; ++i) {
        const Ref<RectTransform> item = MakeRect("Item" + std::to_string(i), view, {400, 60});
        item->gameObject()->AddComponent<Image>();
        // Items are handed back in creation order, which lets AddWindow pair the portrait and
        // landscape items by index.
        items.push_back(item->gameObject());
    }
    return view;
}

struct Scene {
    std::shared_ptr<MemoryStore> store = std::make_shared<MemoryStore>();
    Ref<UIManager> manager;
    Ref<RectTransform> canvas;
    std::vector<Ref<RectTransform>> layoutRoots;  // every view and fitted holder
    int elements = 0;

    Scene() {
        // The engine, the store and the preference cache are reset before the first object is
        // made, so no object or cached orientation of an earlier scene affects this one.
        Engine::Reset();
        PlayerPrefs::SetStore(store);
        Prefs::ClearCacheForTests();
        manager = GameObject::Create("UI")->AddComponent<UIManager>();
        manager->currentOrientation = UIWindowOrientation::Portrait;
        canvas = MakeRect("Canvas", {}, {1080, 2340});
        canvas->gameObject()->AddComponent<Canvas>();
        // MakeRect creates 1,041 rects in all: the canvas, 23 per window (itself, two views and 20
        // items) and 3 per fitted holder.
        for (int w = 0; w < WindowCount; ++w) AddWindow(w);
        for (int f = 0; f < FitterCount; ++f) AddFitter(f);
        elements = static_cast<int>(canvas->GetComponentsInChildren<RectTransform>(true).size());
        // Settles the layouts once, so the first timed pass does not also pay for those left
        // pending by the construction.
        RebuildAll();
    }
    ~Scene() {
        // Takes the scene down and clears the cached preferences, so the next benchmark does not
        // read this scene's orientation.
        Engine::Reset();
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
    }

    void AddWindow(int w) {
        const Ref<RectTransform> object = MakeRect("Window" + std::to_string(w), canvas, {500, 900});
        const Ref<CommonReferenceData> table = object->gameObject()->AddComponent<CommonReferenceData>();
        std::vector<Ref<GameObject>> portrait, landscape;
        const Ref<RectTransform> p = MakeView("ViewP", object, UIWindowOrientation::Portrait, portrait);
        const Ref<RectTransform> l = MakeView("ViewL", object, UIWindowOrientation::Landscape, landscape);
        layoutRoots.push_back(p);
        layoutRoots.push_back(l);
        // Each key holds two objects, the portrait item first and the landscape one second, both
        // with the same index in their views.
        for (int i = 0; i < ReferencesPerWindow; ++i)
            table->references.Set(BenchWindow::Key(i), {Ref<Object>(portrait[std::size_t(i)]),
                                                        Ref<Object>(landscape[std::size_t(i)])});
        const Ref<BenchWindow> window = object->gameObject()->AddComponent<BenchWindow>();
        window->windowName = "Window" + std::to_string(w);
        window->views = {p->gameObject()->GetComponent<UIWindowView>(),
                         l->gameObject()->GetComponent<UIWindowView>()};
        // Called once the views are assigned, so the window's visibility is brought up to date
        // before the manager gets to see it.
        window->UpdateViewVisibility();
        manager->windows.push_back(window);
    }

    // Half scale to their parent's width, half take what their siblings leave.
    void AddFitter(int f) {
        const Ref<RectTransform> holder = MakeRect("Fitted" + std::to_string(f), canvas, {1000, 200});
        holder->gameObject()->AddComponent<VerticalLayoutGroup>();
        layoutRoots.push_back(holder);
        const Ref<RectTransform> sibling = MakeRect("Header", holder, {1000, 80});
        sibling->gameObject()->AddComponent<Image>();
        const Ref<RectTransform> fitted = MakeRect("Body", holder, {400, 100});
        // The object is inactive while its component is added and configured. It is switched on at
        // the end, so the component is enabled with its fields already set.
        fitted->gameObject()->SetActive(false);
        // Even numbers get the scale fitter and odd ones the expander, 20 of each.
        if (f % 2 == 0) {
            const Ref<UIScaleFitter> fitter = fitted->gameObject()->AddComponent<UIScaleFitter>();
            fitter->originalSize = {400, 100};
            fitter->fitOnOrientationChange = true;
        } else {
            const Ref<RelativeExpand> expand = fitted->gameObject()->AddComponent<RelativeExpand>();
            expand->expandOnOrientationChange = true;
            expand->sumChildSizes = true;
        }
        fitted->gameObject()->SetActive(true);
    }

    // The plain rebuild: every layout of the canvas, as after a full invalidation.
    void RebuildAll() {
        // Marks all 120 roots, two views per window and one per fitted holder, and then handles
        // them in a single pass.
        for (const Ref<RectTransform>& root : layoutRoots) LayoutRebuilder::MarkLayoutForRebuild(root);
        LayoutRebuilder::RebuildPending();
    }

    int Flip() {
        // Orientation 1 becomes 2 and anything else becomes 1, so repeated calls alternate and
        // each pass has a real change to handle. The new value is stored but not applied:
        // UpdateOrientation has to follow.
        const int next = Prefs::Orientation() == 1 ? 2 : 1;
        Prefs::SetOrientation(next);
        return next;
    }
};

// The whole switch as a frame runs it: windows, views and fitters, then the rebuild of the
// layouts the switch marked (the frame's UI step).
void BM_OrientationSwitch(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count.
    // Each call builds its own scene, outside the timed loop.
    Scene scene;
    for (auto _ : state) {
        scene.Flip();
        scene.manager->UpdateOrientation();
        LayoutRebuilder::RebuildPending();
    }
    // Reported next to the time to show how large the tree is and how many listeners the switch
    // has to notify.
    state.counters["elements"] = scene.elements;
    state.counters["listeners"] = static_cast<double>(scene.manager->OnOrientationChange.Count());
}
BENCHMARK(BM_OrientationSwitch)->Unit(benchmark::kMicrosecond);

// The window and fitter work alone (the marked layouts are rebuilt outside the timing).
void BM_UpdateOrientationOnly(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.Flip();
        scene.manager->UpdateOrientation();
        state.PauseTiming();
        // The rebuild still has to run, though untimed. Otherwise the marked layouts would remain
        // pending and the next pass would start from a different state.
        LayoutRebuilder::RebuildPending();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpdateOrientationOnly)->Unit(benchmark::kMicrosecond);

// The baseline: the plain rebuild of every layout of the same canvas.
void BM_PlainLayoutRebuild(benchmark::State& state) {
    Scene scene;
    // The orientation is not changed here. The time includes marking the roots as well as
    // rebuilding them.
    for (auto _ : state) scene.RebuildAll();
}
BENCHMARK(BM_PlainLayoutRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
