/*
 * Keeps id and object entries in one vector and answers lookups through the two IndexOf scans.
 * Edits to the list itself call Changed, which raises the version that an Enumerator copied at its
 * start and compares at each step. Set and SetIdOf write inside an existing entry and leave the
 * version alone, so a walk continues across them. Iterator wraps an Enumerator and drops it when
 * the walk stops, which makes it equal to end().
 */
#include "mods/ObjectDictionary.h"

#include "mods/IDObjectPair.h"

#include "engine/core/Log.h"

namespace Orvex {

bool ObjectDictionary::SameObject(const Ref<Object>& a, const Ref<Object>& b) {
    // Get() is null for an empty handle and for a destroyed object alike.
    return a.Get() == b.Get();
}

// Entries are dereferenced without a check. This relies on both Add overloads and SetAt keeping
// null entries out of pairs.
std::ptrdiff_t ObjectDictionary::IndexOf(const Id& id) const {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i]->uniqueId == id) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

std::ptrdiff_t ObjectDictionary::IndexOf(const Ref<Object>& object) const {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (SameObject(pairs[i]->engineObject, object)) return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

void ObjectDictionary::Add(Id id, Ref<Object> object) {
    pairs.push_back(std::make_shared<IDObjectPair>(std::move(id), object));
    Changed();
}

void ObjectDictionary::Add(Entry entry) {
    if (!entry) return;
    pairs.push_back(std::move(entry));
    Changed();
}

void ObjectDictionary::Remove(const Id& id) {
    const auto index = IndexOf(id);
    if (index < 0) return;
    // A later entry with the same id now becomes the first match, so ContainsKey can still be true
    // after a removal.
    pairs.erase(pairs.begin() + index);
    Changed();
}

// An empty or destroyed handle removes the first entry whose own object is null or destroyed.
void ObjectDictionary::Remove(Ref<Object> object) {
    const auto index = IndexOf(object);
    if (index < 0) return;
    pairs.erase(pairs.begin() + index);
    Changed();
}

void ObjectDictionary::Clear() {
    // The version rises even when the list was already empty, so a walk in progress fails at its
    // next step either way.
    pairs.clear();
    Changed();
}

std::vector<ObjectDictionary::Id> ObjectDictionary::Keys() const {
    std::vector<Id> keys;
    keys.reserve(pairs.size());
    for (const auto& pair : pairs) keys.push_back(pair->uniqueId);
    return keys;
}

std::vector<Ref<Object>> ObjectDictionary::Values() const {
    std::vector<Ref<Object>> values;
    values.reserve(pairs.size());
    for (const auto& pair : pairs) values.push_back(pair->engineObject);
    return values;
}

std::vector<ObjectDictionary::Entry> ObjectDictionary::Pairs() const {
    // Copies the vector but shares the entries: the result can be walked while the dictionary
    // changes, yet edits to an entry show in both.
    return pairs;
}

bool ObjectDictionary::ContainsKey(const Id& id) const {
    return IndexOf(id) >= 0;
}

bool ObjectDictionary::ContainsValue(Ref<Object> object) const {
    return IndexOf(object) >= 0;
}

ObjectDictionary::Entry ObjectDictionary::GetPair(const Id& id) const {
    const auto index = IndexOf(id);
    return index < 0 ? nullptr : pairs[static_cast<std::size_t>(index)];
}

ObjectDictionary::Entry ObjectDictionary::GetPair(Ref<Object> object) const {
    const auto index = IndexOf(object);
    return index < 0 ? nullptr : pairs[static_cast<std::size_t>(index)];
}

std::shared_ptr<ObjectDictionary> ObjectDictionary::GetChildrenOf(const Id& id) const {
    Entry pair = GetPair(id);
    if (!pair) return nullptr;
    // The returned pointer aims at the children member but shares ownership of the whole entry, so
    // it stays valid after the entry is removed from this dictionary.
    return std::shared_ptr<ObjectDictionary>(pair, &pair->children);
}

std::shared_ptr<ObjectDictionary> ObjectDictionary::GetChildrenOf(Ref<Object> object) const {
    Entry pair = GetPair(object);
    if (!pair) return nullptr;
    return std::shared_ptr<ObjectDictionary>(pair, &pair->children);
}

Ref<Object> ObjectDictionary::Get(const Id& id) const {
    const auto index = IndexOf(id);
    return index < 0 ? Ref<Object>() : pairs[static_cast<std::size_t>(index)]->engineObject;
}

void ObjectDictionary::Set(const Id& id, Ref<Object> object) {
    const auto index = IndexOf(id);
    if (index >= 0) pairs[static_cast<std::size_t>(index)]->engineObject = object;
}

ObjectDictionary::Id ObjectDictionary::IdOf(Ref<Object> object) const {
    const auto index = IndexOf(object);
    // An entry whose id is nothing gives the same result as no entry at all; ContainsValue tells
    // the two apart.
    return index < 0 ? Id() : pairs[static_cast<std::size_t>(index)]->uniqueId;
}

void ObjectDictionary::SetIdOf(Ref<Object> object, Id id) {
    const auto index = IndexOf(object);
    if (index >= 0) pairs[static_cast<std::size_t>(index)]->uniqueId = std::move(id);
}

ObjectDictionary::Entry ObjectDictionary::At(std::ptrdiff_t position) const {
    if (position < 0 || static_cast<std::size_t>(position) >= pairs.size()) return nullptr;
    return pairs[static_cast<std::size_t>(position)];
}

void ObjectDictionary::SetAt(std::ptrdiff_t position, Entry entry) {
    if (position < 0 || static_cast<std::size_t>(position) >= pairs.size() || !entry) return;
    pairs[static_cast<std::size_t>(position)] = std::move(entry);
    Changed();
}

// Holds the dictionary's address, so the dictionary must outlive the walk.
ObjectDictionary::Enumerator::Enumerator(const ObjectDictionary& dictionary)
    : dictionary(&dictionary), version(dictionary.version) {}

bool ObjectDictionary::Enumerator::MoveNext() {
    if (failed) return false;
    // Tested before the end check, so a removal that shortens the list is reported as a failure
    // and not taken for a normal end.
    if (dictionary->version != version) {
        failed = true;
        current.reset();
        Log::Error("ObjectDictionary", "the dictionary was changed while it was walked; the walk ends here");
        return false;
    }
    if (next >= dictionary->pairs.size()) {
        current.reset();
        return false;
    }
    current = dictionary->pairs[next++];
    return true;
}

// Steps onto the first entry at once, so begin() can be dereferenced. An empty dictionary leaves
// no enumerator, which already equals end() and skips the loop.
ObjectDictionary::Iterator::Iterator(const ObjectDictionary* dictionary) {
    if (!dictionary) return;
    enumerator.emplace(*dictionary);
    if (!enumerator->MoveNext()) enumerator.reset();
}

ObjectDictionary::Iterator& ObjectDictionary::Iterator::operator++() {
    // A failed walk and a finished one both end here, so a range-for cannot tell them apart except
    // by the logged error.
    if (enumerator && !enumerator->MoveNext()) enumerator.reset();
    return *this;
}

}  // namespace Orvex
