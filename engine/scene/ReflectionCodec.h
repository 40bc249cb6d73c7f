#pragma once
#include "engine/scene/ReflectionContext.h"

#include <string>
#include <string_view>
#include <typeindex>

// The kind of a reflected value, as tools and outside-input checks see it.
enum class ValueKind {
    Bool,
    Integer,
    Float,
    Text,
    Enum,
    Vector,       // Vector2/3/4, Quaternion
    Color,        // Color, Color32
    Record,       // a registered plain class, stored as a JSON object of its members
    Polymorphic,  // a shared record of one of several registered classes, stored with "$type"
    List,
    Map,        // string-keyed
    Reference,  // a handle to an engine object, stored as a path or an asset id
};

// Type-erased conversion of one C++ value type to and from JSON and text. One instance per
// type, reached through CodecOf<T>(). Reads leave the value unchanged on failure and report
// through the context; records and lists read what they can and report the rest.
class ValueCodec {
public:
    virtual ~ValueCodec() = default;
    virtual ValueKind Kind() const = 0;
    virtual std::type_index Type() const = 0;
    // "float", "Vector3", "List<Orvex.Stat>", "Orvex.Enums.Weather".
    virtual std::string TypeName() const = 0;

    // Writing takes a mutable value: a record's before-store hook may mirror its state into its
    // stored fields first (the serialisable dictionaries do).
    virtual Json Write(void* value, JsonWriteContext& context) const = 0;
    virtual bool Read(void* value, const Json& json, JsonReadContext& context) const = 0;

    // Text form: scalars in their plain invariant form ("1.5", "true", "Clear", "(1, 2, 3)"),
    // everything else as compact JSON.
    virtual std::string ToText(void* value) const = 0;
    virtual bool FromText(void* value, std::string_view text, JsonReadContext& context) const = 0;
};

// Conversion rules per C++ type; specialised in the Reflection*.h headers. Each provides
//   static ValueKind Kind(); static std::string Name();
//   static Json Write(T&, JsonWriteContext&); static bool Read(T&, const Json&, JsonReadContext&);
// and optionally ToText(T&) / FromText(T&, std::string_view, JsonReadContext&).
template <class T>
struct ValueTraits;

template <class T>
class TypedCodec final : public ValueCodec {
public:
    ValueKind Kind() const override { return ValueTraits<T>::Kind(); }
    std::type_index Type() const override { return typeid(T); }
    std::string TypeName() const override { return ValueTraits<T>::Name(); }
    Json Write(void* value, JsonWriteContext& context) const override {
        return ValueTraits<T>::Write(*static_cast<T*>(value), context);
    }
    bool Read(void* value, const Json& json, JsonReadContext& context) const override {
        return ValueTraits<T>::Read(*static_cast<T*>(value), json, context);
    }
    std::string ToText(void* value) const override {
        T& typed = *static_cast<T*>(value);
        if constexpr (requires { ValueTraits<T>::ToText(typed); }) {
            return ValueTraits<T>::ToText(typed);
        } else {
            JsonWriteContext context;
            return ValueTraits<T>::Write(typed, context).dump();
        }
    }
    bool FromText(void* value, std::string_view text, JsonReadContext& context) const override {
        T& typed = *static_cast<T*>(value);
        if constexpr (requires { ValueTraits<T>::FromText(typed, text, context); }) {
            return ValueTraits<T>::FromText(typed, text, context);
        } else {
            const Json json = Json::parse(text.begin(), text.end(), nullptr, false);
            if (json.is_discarded()) {
                context.Fail("not valid JSON for " + ValueTraits<T>::Name());
                return false;
            }
            return ValueTraits<T>::Read(typed, json, context);
        }
    }
};

// The one codec of a type.
template <class T>
const ValueCodec& CodecOf() {
    static const TypedCodec<T> codec;
    return codec;
}

// A short text of a JSON value for error messages ("3.5", "\"abc\"", "an object").
std::string DescribeJson(const Json& json);
