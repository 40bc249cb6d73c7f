// Budget: a full layout rebuild of a 1,000-element screen (a column of 100 rows, each a row of
// 9 sized children) stays under 2 ms, so reopening a long list never costs a dropped frame.
// Budget: a rebuild of a chain of nested groups grows linearly with its depth, 200 levels at most
// 3 times 100, as a flat group of as many children (the linear baseline) does.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace {

Ref<RectTransform> MakeScreen() {
    const Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    const Ref<GameObject> columnObject = GameObject::Create("Column", canvasObject->transform());
    const Ref<RectTransform> column = columnObject->AddComponent<RectTransform>();
    column->SetSizeDelta({1000, 5000});
    const Ref<VerticalLayoutGroup> vertical = columnObject->AddComponent<VerticalLayoutGroup>();
    vertical->spacing = 4;
    vertical->padding = {8, 8, 8, 8};
    for (int r = 0; r < 100; ++r) {
        const Ref<GameObject> rowObject = GameObject::Create("Row" + std::to_string(r), column);
        rowObject->AddComponent<RectTransform>();
        const Ref<HorizontalLayoutGroup> row = rowObject->AddComponent<HorizontalLayoutGroup>();
        row->spacing = 2;
        row->childForceExpandWidth = false;
        for (int c = 0; c < 9; ++c) {
            const Ref<GameObject> cell = GameObject::Create("Cell", rowObject->transform());
            cell->AddComponent<RectTransform>();
            const Ref<LayoutElement> element = cell->AddComponent<LayoutElement>();
            element->SetPreferredWidth(40.0f + c);
            element->SetPreferredHeight(30.0f + (r % 3));
            element->SetFlexibleWidth(c == 0 ? 1.0f : -1.0f);
        }
    }
    return column;
}

void BM_FullLayoutRebuild(benchmark::State& state) {
    Engine::Reset();
    const Ref<RectTransform> column = MakeScreen();
    float width = 1000;
    for (auto _ : state) {
        // A new width moves every element, so the rebuild writes every rectangle.
        width = width == 1000 ? 990 : 1000;
        column->SetSizeDelta({width, 5000});
        LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    Engine::Reset();
}
BENCHMARK(BM_FullLayoutRebuild)->Unit(benchmark::kMicrosecond);

Ref<RectTransform> MakeRect(const std::string& name, Ref<Transform> parent) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

void AddSizedLeaf(Ref<Transform> parent) {
    const Ref<RectTransform> leaf = MakeRect("Leaf", parent);
    const Ref<LayoutElement> element = leaf->gameObject()->AddComponent<LayoutElement>();
    element->SetPreferredWidth(50.0f);
    element->SetPreferredHeight(20.0f);
}

// Resizes `top` each time, so every rectangle below is written, and rebuilds its layout at once or
// through a frame (whose UI step notices the changed groups and rebuilds what they mark).
template <bool ThroughFrame>
void ResizeAndRebuild(benchmark::State& state, const Ref<RectTransform>& top) {
    float width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 990 : 1000;
        top->SetSizeDelta({width, 5000});
        if constexpr (ThroughFrame) {
            Engine::Tick(0.02f);
        } else {
            LayoutRebuilder::ForceRebuildLayoutImmediate(top);
        }
    }
    state.counters["ns_per_rect"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

Ref<Transform> MakeCanvas() {
    const Ref<GameObject> canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    return canvasObject->transform();
}

// A chain of N groups, each the only child of the one above, with a sized leaf at the bottom
// (panels in panels in a settings screen).
Ref<RectTransform> MakeNestedGroups(int depth) {
    const Ref<RectTransform> top = MakeRect("Level0", MakeCanvas());
    Ref<RectTransform> level = top;
    for (int i = 0; i < depth; ++i) {
        if (i > 0) level = MakeRect("Level" + std::to_string(i), level);
        level->gameObject()->AddComponent<VerticalLayoutGroup>()->padding = {1, 1, 1, 1};
    }
    AddSizedLeaf(level);
    return top;
}

// The baseline: one group with N sized children.
Ref<RectTransform> MakeFlatGroup(int children) {
    const Ref<RectTransform> top = MakeRect("Column", MakeCanvas());
    top->gameObject()->AddComponent<VerticalLayoutGroup>();
    for (int i = 0; i < children; ++i) AddSizedLeaf(top);
    return top;
}

template <Ref<RectTransform> (*Make)(int), bool ThroughFrame>
void Layout(benchmark::State& state) {
    Engine::Reset();
    const Ref<RectTransform> top = Make(int(state.range(0)));
    Engine::Tick(0.02f);  // the first layout
    ResizeAndRebuild<ThroughFrame>(state, top);
    Engine::Reset();
}
void BM_NestedGroupsRebuild(benchmark::State& state) {
    Layout<MakeNestedGroups, false>(state);
}
void BM_FlatGroupRebuild(benchmark::State& state) {
    Layout<MakeFlatGroup, false>(state);
}
void BM_NestedGroupsFrame(benchmark::State& state) {
    Layout<MakeNestedGroups, true>(state);
}
void BM_FlatGroupFrame(benchmark::State& state) {
    Layout<MakeFlatGroup, true>(state);
}
BENCHMARK(BM_NestedGroupsRebuild)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatGroupRebuild)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NestedGroupsFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatGroupFrame)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
