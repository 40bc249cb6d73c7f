/*
 * Converts vectors and string-keyed maps by handing each element to the traits of its own type, so
 * containers nest freely. A read builds a fresh container and moves it in at the end: JSON of the
 * wrong kind, or nested too deep, leaves the old value untouched, while null empties it. Elements
 * are read inside an `Enter` scope, which gives their errors a place and counts the depth that
 * `TooDeep` checks one level down.
 */
#pragma once
#include "engine/scene/ReflectionCodec.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

// Lists are JSON arrays; string-keyed maps are JSON objects. A bad element is reported and left
// at its default while the others still load.
template <class T>
struct ValueTraits<std::vector<T>> {
    static ValueKind Kind() { return ValueKind::List; }
    static std::string Name() { return "List<" + ValueTraits<T>::Name() + ">"; }
    static Json Write(std::vector<T>& list, JsonWriteContext& context) {
        // Starting from an explicit array makes an empty list come out as [] and not as null.
        Json out = Json::array();
        for (std::size_t i = 0; i < list.size(); ++i) {
            // Indexing a vector<bool> gives a proxy, which cannot bind to the `bool&` that the
            // traits take, so the value passes through a local.
            if constexpr (std::is_same_v<T, bool>) {
                bool element = list[i];
                out.push_back(ValueTraits<T>::Write(element, context));
            } else {
                out.push_back(ValueTraits<T>::Write(list[i], context));
            }
        }
        return out;
    }
    static bool Read(std::vector<T>& list, const Json& json, JsonReadContext& context) {
        if (!json.is_array()) {
            if (json.is_null()) {
                list.clear();
                return true;
            }
            context.Fail("expected a list, found " + DescribeJson(json));
            return false;
        }
        if (context.TooDeep()) return false;
        std::vector<T> result(json.size());
        bool ok = true;
        for (std::size_t i = 0; i < json.size(); ++i) {
            const auto scope = context.Enter(i);
            if constexpr (std::is_same_v<T, bool>) {
                bool element = false;
                ok = ValueTraits<T>::Read(element, json[i], context) && ok;
                result[i] = element;
            } else {
                // `Read` stands left of `&& ok` so that it still runs after an earlier failure;
                // the other way round, the first bad element would skip the rest.
                ok = ValueTraits<T>::Read(result[i], json[i], context) && ok;
            }
        }
        // Replaces the list even when `ok` is false: if the second of three elements fails, the
        // list still gets three entries and the caller gets false.
        list = std::move(result);
        return ok;
    }
};

template <class Map>
struct StringMapTraits {
    using V = typename Map::mapped_type;
    static ValueKind Kind() { return ValueKind::Map; }
    static std::string Name() { return "Map<string, " + ValueTraits<V>::Name() + ">"; }
    static Json Write(Map& map, JsonWriteContext& context) {
        Json out = Json::object();
        for (auto& [key, value] : map) out[key] = ValueTraits<V>::Write(value, context);
        return out;
    }
    static bool Read(Map& map, const Json& json, JsonReadContext& context) {
        if (!json.is_object()) {
            if (json.is_null()) {
                map.clear();
                return true;
            }
            context.Fail("expected an object of named values, found " + DescribeJson(json));
            return false;
        }
        if (context.TooDeep()) return false;
        Map result;
        bool ok = true;
        for (const auto& [key, element] : json.items()) {
            const auto scope = context.Enter(key);
            V value{};
            if (ValueTraits<V>::Read(value, element, context)) {
                result.emplace(key, std::move(value));
            } else {
                // Unlike a list, which must keep its positions, a map leaves a failed entry out
                // altogether.
                ok = false;
            }
        }
        map = std::move(result);
        return ok;
    }
};

template <class V>
struct ValueTraits<std::map<std::string, V>> : StringMapTraits<std::map<std::string, V>> {};
template <class V>
struct ValueTraits<std::unordered_map<std::string, V>> : StringMapTraits<std::unordered_map<std::string, V>> {
};
