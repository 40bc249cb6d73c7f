// Budget: a full layout rebuild of a 1,000-element screen (a column of 100 rows, each a row of
// 9 sized children) stays under 2 ms, so reopening a long list never costs a dropped frame.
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

}  // namespace

BENCHMARK_MAIN();
