/*
 * Recycles vector buffers through one function-local static list. Rent moves a buffer out of the
 * list, so the caller is its sole owner; Return moves it back emptied but with its capacity. A
 * buffer that is not given back is freed with the caller's vector.
 */
#include "engine/spline/SplineArrayPool.h"

#include <algorithm>

namespace Splines {

namespace {
std::vector<std::vector<Vector3>>& Pooled() {
    static std::vector<std::vector<Vector3>> pooled;
    return pooled;
}
}  // namespace

std::vector<Vector3> SplineArrayPool::Rent(std::size_t size) {
    auto& pooled = Pooled();
    std::vector<Vector3> array;
    if (!pooled.empty()) {
        // The smallest array that fits, else the largest (it grows once and then fits next time).
        auto pick = pooled.end();
        for (auto it = pooled.begin(); it != pooled.end(); ++it) {
            const bool fits = it->capacity() >= size;
            if (pick == pooled.end()) {
                pick = it;
            } else if (fits && (pick->capacity() < size || it->capacity() < pick->capacity())) {
                // With capacities 10, 50 and 100 held and 40 asked for, the pick goes from 10 to
                // 50 and stays there.
                pick = it;
            } else if (!fits && pick->capacity() < size && it->capacity() > pick->capacity()) {
                pick = it;
            }
        }
        array = std::move(*pick);
        pooled.erase(pick);
    }
    array.resize(size);
    return array;
}

void SplineArrayPool::Return(std::vector<Vector3>&& array) {
    auto& pooled = Pooled();
    if (array.capacity() == 0 || pooled.size() >= MaxPooled) {
        // An rvalue reference frees nothing by itself; the swap with a temporary does.
        std::vector<Vector3>().swap(array);
        return;
    }
    array.clear();
    pooled.push_back(std::move(array));
}

std::size_t SplineArrayPool::PooledCount() {
    return Pooled().size();
}

void SplineArrayPool::Clear() {
    Pooled().clear();
}

}  // namespace Splines
