/*
 * Measures what the window framework costs when the screen orientation flips, and how long a
 * window lookup by name takes. Scene builds a manager with many windows, each holding a portrait
 * view, a landscape view and a reference table that maps every widget key to one object from each
 * view. The flip benchmark goes through the manager and the windows, while its baseline toggles
 * the same view objects directly, so the difference between the two is the framework's share.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "foundation/UIManager.h"
#include "foundation/UIResponsiveWindow.h"
#include "foundation/UIWindowView.h"

using namespace Orvex;

namespace {

constexpr int WindowCount = 50;
constexpr int ObjectsPerView = 20;

// Reads its 20 widgets from the table, as the game's windows do on every orientation change.
class BenchWindow : public UIResponsiveWindow {
public:
    std::vector<Ref<GameObject>> widgets;

protected:
    void OnUpdateReferences() override {
        // The old widgets are dropped first, so repeated flips leave 20 entries instead of growing
        // the list by 20 each time.
        widgets.clear();
        const Ref<CommonReferenceData> table = ReferenceData();
        for (int i = 0; i < ObjectsPerView; ++i) widgets.push_back(table->Get<GameObject>(Key(i)));
    }

public:
    static const std::string& Key(int i) {
        // Built once, on the first call. Scene makes that call while filling the tables, so the
        // timed loops build no key strings.
        static const std::vector<std::string> keys = [] {
            std::vector<std::string> made;
            for (int k = 0; k < ObjectsPerView; ++k) made.push_back("widget_" + std::to_string(k));
            return made;
        }();
        return keys[static_cast<std::size_t>(i)];
    }
};

Ref<GameObject> MakeView(const std::string& name, Ref<Transform> parent, UIWindowOrientation orientation,
                         std::vector<Ref<GameObject>>& children) {
    const Ref<GameObject> view = GameObject::Create(name, parent);
    view->AddComponent<UIWindowView>()->orientation = orientation;
    // The items are added to the caller's list in index order, which lets Scene pair item i of one
    // view with item i of the other.
    for (int i = 0; i < ObjectsPerView; ++i)
        children.push_back(GameObject::Create("Item" + std::to_string(i), view->transform()));
    return view;
}

struct Scene {
    Ref<UIManager> manager;
    std::vector<Ref<BenchWindow>> windows;

    explicit Scene(int windowCount) {
        Engine::Reset();
        const Ref<GameObject> root = GameObject::Create("UI");
        manager = root->AddComponent<UIManager>();
        manager->currentOrientation = UIWindowOrientation::Portrait;
        for (int w = 0; w < windowCount; ++w) {
            const Ref<GameObject> object =
                GameObject::Create("Window" + std::to_string(w), root->transform());
            const Ref<CommonReferenceData> table = object->AddComponent<CommonReferenceData>();
            std::vector<Ref<GameObject>> portrait, landscape;
            const Ref<GameObject> p =
                MakeView("ViewP", object->transform(), UIWindowOrientation::Portrait, portrait);
            const Ref<GameObject> l =
                MakeView("ViewL", object->transform(), UIWindowOrientation::Landscape, landscape);
            // Each key holds two objects, the portrait item first and the landscape item second.
            for (int i = 0; i < ObjectsPerView; ++i) {
                table->references.Set(BenchWindow::Key(i), {Ref<Object>(portrait[std::size_t(i)]),
                                                            Ref<Object>(landscape[std::size_t(i)])});
            }
            const Ref<BenchWindow> window = object->AddComponent<BenchWindow>();
            window->windowName = "Window" + std::to_string(w);
            // Portrait is at index 0 and landscape at index 1; BM_DirectViewSwitches relies on
            // this order.
            window->views = {p->GetComponent<UIWindowView>(), l->GetComponent<UIWindowView>()};
            windows.push_back(window);
            manager->windows.push_back(window);
        }
    }
    // The body runs before the members are destroyed, so the engine is reset while the window
    // references are still held.
    ~Scene() { Engine::Reset(); }
};

UIWindowOrientation Flip(UIWindowOrientation o) {
    return o == UIWindowOrientation::Portrait ? UIWindowOrientation::Landscape
                                              : UIWindowOrientation::Portrait;
}

void BM_OrientationFlip(benchmark::State& state) {
    Scene scene(WindowCount);
    for (auto _ : state) {
        // OrientationChanged takes no argument, so the new orientation is stored in the manager
        // before the windows are told.
        scene.manager->currentOrientation = Flip(scene.manager->currentOrientation);
        for (const Ref<BenchWindow>& window : scene.windows) window->OrientationChanged();
        scene.manager->RefreshViews();
    }
}
BENCHMARK(BM_OrientationFlip);

// The baseline: the same view switches without the framework.
void BM_DirectViewSwitches(benchmark::State& state) {
    Scene scene(WindowCount);
    bool landscape = false;
    for (auto _ : state) {
        // The scene starts in portrait and the flag flips before use, so the first iteration
        // already switches to landscape. Each iteration makes 100 SetActive calls, two for each of
        // the 50 windows.
        landscape = !landscape;
        for (const Ref<BenchWindow>& window : scene.windows) {
            window->views[0]->gameObject()->SetActive(!landscape);
            window->views[1]->gameObject()->SetActive(landscape);
        }
    }
}
BENCHMARK(BM_DirectViewSwitches);

void BM_GetWindowByName(benchmark::State& state) {
    // Names run from Window0 to Window99, so the name looked up belongs to the window added last.
    Scene scene(100);
    const std::string last = "Window99";
    for (auto _ : state) benchmark::DoNotOptimize(scene.manager->GetWindow(last));
}
BENCHMARK(BM_GetWindowByName);

}  // namespace

BENCHMARK_MAIN();
