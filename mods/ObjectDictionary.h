#pragma once
#include "engine/scene/Ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Object;

namespace Orvex {

struct IDObjectPair;

// An ordered registry of (id, engine object) entries with lookups both ways, as mod files refer to
// objects, components, materials, textures and physic materials by text id.
// - No index: every lookup scans from the first entry and the first match wins.
// - Adding never checks for duplicates; a second entry with the same id or object goes behind.
// - Ids compare as exact text; a null id (nothing) matches only a null id.
// - Objects compare as the engine does: a destroyed object counts as null, so it matches null and
//   any other destroyed object.
// - The dictionary shares its entries (Pairs() hands out the same entries) and never destroys an
//   engine object. Main thread only. Changing the list ends any walk over it with an error.
class ObjectDictionary {
public:
    using Id = std::optional<std::string>;
    using Entry = std::shared_ptr<IDObjectPair>;

    // Appends a new entry with an empty children registry.
    void Add(Id id, Ref<Object> object);
    // Appends the given entry itself, with its own children. A null entry is ignored.
    void Add(Entry entry);
    // Remove the first entry with that id / holding that object; nothing when there is none.
    void Remove(const Id& id);
    void Remove(Ref<Object> object);
    void Clear();

    // New arrays each call, in entry order.
    std::vector<Id> Keys() const;
    std::vector<Ref<Object>> Values() const;
    std::vector<Entry> Pairs() const;
    std::size_t Count() const { return pairs.size(); }

    bool ContainsKey(const Id& id) const;
    bool ContainsValue(Ref<Object> object) const;
    // The first matching entry, or null.
    Entry GetPair(const Id& id) const;
    Entry GetPair(Ref<Object> object) const;
    // The children registry of the first matching entry (sharing the entry's lifetime), or null.
    std::shared_ptr<ObjectDictionary> GetChildrenOf(const Id& id) const;
    std::shared_ptr<ObjectDictionary> GetChildrenOf(Ref<Object> object) const;

    // The id indexer: the object of the first entry with that id (empty when none); the write
    // replaces that entry's object and adds nothing when no entry has the id.
    Ref<Object> Get(const Id& id) const;
    void Set(const Id& id, Ref<Object> object);
    // The object indexer: the id of the first entry holding the object (nothing when none); the
    // write replaces that entry's id and adds nothing when no entry holds the object.
    Id IdOf(Ref<Object> object) const;
    void SetIdOf(Ref<Object> object, Id id);
    // The position indexer: null, and writes ignored, outside 0 .. Count() - 1.
    Entry At(std::ptrdiff_t position) const;
    void SetAt(std::ptrdiff_t position, Entry entry);

    // Walks the entries in order. When the list changes during the walk (an add, remove, clear or
    // position write), the walk ends at once and logs an error; Failed() then reads true.
    class Enumerator {
    public:
        explicit Enumerator(const ObjectDictionary& dictionary);
        // Moves to the next entry; false at the end or once the list changed.
        bool MoveNext();
        const Entry& Current() const { return current; }
        bool Failed() const { return failed; }

    private:
        const ObjectDictionary* dictionary;
        std::uint64_t version;
        std::size_t next = 0;
        Entry current;
        bool failed = false;
    };
    Enumerator GetEnumerator() const { return Enumerator(*this); }

    // Range-for over the entries, with the Enumerator's rules.
    class Iterator {
    public:
        explicit Iterator(const ObjectDictionary* dictionary);
        const Entry& operator*() const { return enumerator->Current(); }
        Iterator& operator++();
        bool operator==(const Iterator& other) const { return AtEnd() == other.AtEnd(); }

    private:
        bool AtEnd() const { return !enumerator.has_value(); }
        std::optional<Enumerator> enumerator;
    };
    Iterator begin() const { return Iterator(this); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static bool SameObject(const Ref<Object>& a, const Ref<Object>& b);
    std::ptrdiff_t IndexOf(const Id& id) const;
    std::ptrdiff_t IndexOf(const Ref<Object>& object) const;
    void Changed() { ++version; }

    std::vector<Entry> pairs;
    std::uint64_t version = 0;
};

}  // namespace Orvex
