/*
 * Stores shader values as a vector sorted by id, with at most one entry per id. Set, Find and
 * Remove begin with the same binary search, so an entry added or renumbered out of order would
 * break them all. The typed getters call Find and then test which alternative the variant holds,
 * giving nullopt for an absent id or an incompatible kind.
 */
#include "engine/render/ShaderValues.h"

#include <algorithm>

namespace {
template <class It>
It LowerBound(It begin, It end, int id) {
    // Gives the first entry whose id is not below the key. With ids 2, 5 and 9, searching for 6
    // lands on 9, so callers must compare the id again.
    return std::lower_bound(begin, end, id, [](const ShaderValues::Entry& e, int key) { return e.id < key; });
}
}  // namespace

void ShaderValues::Set(int id, Value value) {
    auto it = LowerBound(entries.begin(), entries.end(), id);
    if (it != entries.end() && it->id == id) {
        // The new value may be of another kind; the old one is simply replaced.
        it->value = std::move(value);
        return;
    }
    // Inserting at the search position keeps the order, but can invalidate pointers obtained from
    // Find.
    entries.insert(it, Entry{id, std::move(value)});
}

const ShaderValues::Value* ShaderValues::Find(int id) const {
    const auto it = LowerBound(entries.begin(), entries.end(), id);
    return it != entries.end() && it->id == id ? &it->value : nullptr;
}

std::optional<float> ShaderValues::GetFloat(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    if (const float* f = std::get_if<float>(v)) return *f;
    if (const int* i = std::get_if<int>(v)) return float(*i);
    return std::nullopt;
}

std::optional<int> ShaderValues::GetInt(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    if (const int* i = std::get_if<int>(v)) return *i;
    // The cast drops the fraction, so 2.7 reads as 2.
    if (const float* f = std::get_if<float>(v)) return int(*f);
    return std::nullopt;
}

std::optional<Vector4> ShaderValues::GetVector(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    if (const Vector4* vec = std::get_if<Vector4>(v)) return *vec;
    return std::nullopt;
}

std::optional<Matrix4x4> ShaderValues::GetMatrix(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    if (const Matrix4x4* m = std::get_if<Matrix4x4>(v)) return *m;
    return std::nullopt;
}

std::optional<Ref<Texture>> ShaderValues::GetTexture(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    if (const Ref<Texture>* t = std::get_if<Ref<Texture>>(v)) return *t;
    return std::nullopt;
}

std::optional<ShaderValueKind> ShaderValues::KindOf(int id) const {
    const Value* v = Find(id);
    if (v == nullptr) return std::nullopt;
    // Relies on ShaderValueKind listing its kinds in the same order as the alternatives of Value.
    return static_cast<ShaderValueKind>(v->index());
}

bool ShaderValues::Remove(int id) {
    auto it = LowerBound(entries.begin(), entries.end(), id);
    if (it == entries.end() || it->id != id) return false;
    entries.erase(it);
    return true;
}

void ShaderValues::MergeFrom(const ShaderValues& other) {
    // For ids in both sets the other's value wins; ids found only here stay.
    for (const Entry& e : other.entries) Set(e.id, e.value);
}
