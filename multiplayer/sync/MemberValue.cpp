/*
 * Turns one registered member into a value that can be sent, a hash that shows change, or a store
 * from a received value. Classify maps the member's exact type to a kind, and Read and Hash switch
 * on that kind to fetch the value unchecked or, for other numeric widths, through its text.
 * HasherOf makes the same choice once and returns a plain function for repeated use. Set runs the
 * other way: enumerations by name, then a value of the member's own type, then a JSON form that
 * the member's codec reads. No state is kept between calls, but the kind passed in must come from
 * Classify for that same member, because the unchecked reads rely on it.
 */
#include "multiplayer/sync/MemberValue.h"

#include "engine/core/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/Spline.h"
#include "multiplayer/sync/SyncHash.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Orvex::MP {

namespace {

// Catches the object a reference member points to while the codec writes it.
class CapturingWriter final : public ReferenceWriter {
public:
    // Stays null when the codec writes no object, which ReferencedObject takes as an unset
    // reference.
    const Object* target = nullptr;
    // The returned null only satisfies the interface. ReferencedObject discards the JSON and looks
    // at the target alone.
    Json Write(const Object& object) override {
        target = &object;
        return nullptr;
    }
};

// The scene object behind a reference member's target: the object itself, or a component's owner.
const GameObject* ReferencedObject(const MemberInfo& member, void* object) {
    // The context holds a plain pointer to this writer, so both live on the stack for just this
    // one write.
    CapturingWriter writer;
    JsonWriteContext context;
    context.references = &writer;
    (void)member.Write(object, context);
    if (!writer.target) return nullptr;
    if (const auto* g = dynamic_cast<const GameObject*>(writer.target)) return g;
    // A component is answered with its owner, so a reference to a component and one to its scene
    // object give the same path and the same instance id. A target that is neither gives null.
    if (const auto* c = dynamic_cast<const Component*>(writer.target)) {
        const Ref<GameObject> owner = c->gameObject();
        return owner.Get();
    }
    return nullptr;
}

// Chosen by the member's exact type (ReferenceReader), so the read takes the direct path.
template <class T>
const GameObject* TypedReference(const MemberInfo& member, void* object) {
    // Unchecked: the member's type must be exactly Ref<T>. ReferenceReader ensures this by
    // comparing the type before it hands out this instantiation.
    const Ref<T> handle = member.GetUnchecked<Ref<T>>(object);
    const T* target = handle.Get();
    if (target == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return target;
    } else {
        return target->gameObject().Get();
    }
}

// Names from the root down, joined by "/", the object itself included.
std::string PathOf(const GameObject& object) {
    // Collected from the object up to the root, then joined in reverse: Hand, Arm, Root becomes
    // "Root/Arm/Hand". Pointers avoid copying the names while walking.
    std::vector<const std::string*> names;
    for (Ref<Transform> at = object.transform(); at; at = at->parent()) names.push_back(&at->name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!path.empty()) path += '/';
        path += **name;
    }
    return path;
}

std::int32_t TextHash(std::string_view text) {
    // FNV-1a over the UTF-8 bytes; no member of the synchronised tables is a text.
    std::uint32_t hash = 2166136261u;
    // The cast to an unsigned byte matters where char is signed: byte 0xC3 would otherwise widen
    // to 0xFFFFFFC3 and change the hash between platforms. The unsigned multiplication wraps by
    // definition.
    for (const char c : text) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return static_cast<std::int32_t>(hash);
}

// The kinds that read a value of one exact type are told apart by that type (Classify), so their
// reads take the registry's direct path without a type test.
template <class V>
V Get(const MemberInfo& member, void* object) {
    // V must be the exact type Classify tested for the kind. A new case in Read or Hash therefore
    // needs the matching type test in Classify.
    return member.GetUnchecked<V>(object);
}

// Standard conversions of a scalar command value into the JSON scalar a member of `kind` reads.
std::optional<Json> ScalarFor(MemberValue::Kind kind, const NetValue& value) {
    using Kind = MemberValue::Kind;
    const auto* i = std::get_if<std::int32_t>(&value);
    const auto* f = std::get_if<float>(&value);
    const auto* b = std::get_if<bool>(&value);
    const auto* s = std::get_if<std::string>(&value);
    const auto* u = std::get_if<std::uint8_t>(&value);
    // The target kind picks the conversion, the held alternative picks the line. Nothing is
    // returned when the value has no scalar form for that kind or its text does not parse, and Set
    // then tries carried JSON before failing.
    switch (kind) {
        case Kind::Float:
        case Kind::OtherFloat:
            // A double holds any 32-bit integer exactly, so nothing is lost before the codec
            // narrows the number.
            if (i) return Json(static_cast<double>(*i));
            if (u) return Json(static_cast<double>(*u));
            if (f) return Json(ReflectionText::FloatAsDouble(*f));
            if (b) return Json(*b ? 1.0 : 0.0);
            if (s) {
                if (const auto parsed = ReflectionText::ToDouble(ReflectionText::Trim(*s)))
                    return Json(*parsed);
            }
            return std::nullopt;
        case Kind::Int:
        case Kind::OtherInt:
        // A layer mask takes the integer route because its own type is LayerMask: a received
        // 32-bit integer never matches it in Set's direct store and arrives here instead.
        case Kind::Layers:
            if (i) return Json(*i);
            if (u) return Json(*u);
            if (b) return Json(*b ? 1 : 0);
            if (f) {
                // Rounds half to even, as the standard conversion does; out of range fails.
                const double rounded = std::nearbyint(static_cast<double>(*f));
                // The bound lies just below 2^63 (about 9.22e18), so the cast to a 64-bit integer
                // below stays defined. NaN and infinities are rejected by the same test. With the
                // default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
                if (!std::isfinite(rounded) || std::fabs(rounded) > 9.0e18) return std::nullopt;
                return Json(static_cast<std::int64_t>(rounded));
            }
            if (s) {
                if (const auto parsed = ReflectionText::ToInt64(ReflectionText::Trim(*s)))
                    return Json(*parsed);
            }
            return std::nullopt;
        case Kind::Bool:
            if (b) return Json(*b);
            if (i) return Json(*i != 0);
            if (u) return Json(*u != 0);
            // Any nonzero number counts as true, and so does NaN, since it compares unequal to
            // zero.
            if (f) return Json(*f != 0.0f);
            if (s) {
                if (const auto parsed = ReflectionText::ToBool(ReflectionText::Trim(*s)))
                    return Json(*parsed);
            }
            return std::nullopt;
        case Kind::Text:
            if (const auto text = MemberValue::TextOf(value)) return Json(*text);
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// A JSON value carried as JObject or JArray, as the registry's plain JSON.
std::optional<Json> CarriedJson(const NetValue& value) {
    // Goes through text to get from the carried JSON type to the registry's. Parsing is told not
    // to throw, so bad text yields a discarded value, which Set tests for.
    if (const auto* o = std::get_if<JObject>(&value)) return Json::parse(o->value.dump(), nullptr, false);
    if (const auto* a = std::get_if<JArray>(&value)) return Json::parse(a->value.dump(), nullptr, false);
    return std::nullopt;
}

}  // namespace

MemberValue::Kind MemberValue::Classify(const MemberInfo& member) {
    const std::type_index type = member.Type();
    // Exact types are tested before the codec's kind. A codec reports only a broad family such as
    // Integer or Float, which would send plain members down the slower text route of OtherInt and
    // OtherFloat.
    if (type == typeid(float)) return Kind::Float;
    if (type == typeid(std::int32_t)) return Kind::Int;
    if (type == typeid(bool)) return Kind::Bool;
    if (type == typeid(std::string)) return Kind::Text;
    if (type == typeid(::Vector2)) return Kind::Vector2;
    if (type == typeid(::Vector3)) return Kind::Vector3;
    if (type == typeid(::Vector4)) return Kind::Vector4;
    if (type == typeid(::Quaternion)) return Kind::Quaternion;
    if (type == typeid(::Color)) return Kind::Color;
    if (type == typeid(LayerMask)) return Kind::Layers;
    switch (member.Codec().Kind()) {
        case ValueKind::Enum:
            return Kind::Enum;
        case ValueKind::Reference:
            return Kind::Reference;
        case ValueKind::Integer:
            return Kind::OtherInt;  // other widths go through the text form
        case ValueKind::Float:
            return Kind::OtherFloat;
        default:
            return Kind::Other;
    }
}

MemberValue::ReferenceRead MemberValue::ReferenceReader(const MemberInfo& member) {
    const std::type_index type = member.Type();
    // HasherOf compares its result with these same function addresses. A handle type added only
    // here would still work there, but hash through HashAnyReference.
    if (type == typeid(Ref<Splines::Spline>)) return &TypedReference<Splines::Spline>;
    if (type == typeid(Ref<GameObject>)) return &TypedReference<GameObject>;
    if (type == typeid(Ref<Transform>)) return &TypedReference<Transform>;
    return &ReferencedObject;
}

std::optional<NetValue> MemberValue::Read(const MemberInfo& member, Kind kind, void* object,
                                          ReferenceRead reference) {
    // Every case returns except the two other-width kinds, which break out to the text conversion
    // below the switch.
    switch (kind) {
        case Kind::Float:
            return NetValue(Get<float>(member, object));
        case Kind::Int:
            return NetValue(Get<std::int32_t>(member, object));
        case Kind::OtherFloat:
        case Kind::OtherInt:
            break;
        case Kind::Bool:
            return NetValue(Get<bool>(member, object));
        case Kind::Text:
            return NetValue(Get<std::string>(member, object));
        case Kind::Vector2:
            return NetValue(Get<::Vector2>(member, object));
        case Kind::Vector3:
            return NetValue(Get<::Vector3>(member, object));
        case Kind::Vector4:
            return NetValue(Get<::Vector4>(member, object));
        case Kind::Quaternion:
            return NetValue(Get<::Quaternion>(member, object));
        case Kind::Color:
            return NetValue(Get<::Color>(member, object));
        case Kind::Layers:
            return NetValue(Get<LayerMask>(member, object).value);
        case Kind::Enum:
            return NetValue(member.GetText(object));
        case Kind::Reference: {
            // The caller's cached reader saves the type comparison; without one it is looked up
            // here. An unset reference reads as an empty text, which is still a value, unlike the
            // nothing returned for Other.
            const GameObject* target = (reference ? reference : ReferenceReader(member))(member, object);
            return NetValue(target ? PathOf(*target) : std::string());
        }
        case Kind::Other:
            return std::nullopt;
    }
    // Another width of integer or float: through its text.
    const std::string text = member.GetText(object);
    if (kind == Kind::OtherFloat) {
        // Narrowed to float for sending, so a double loses the digits a float cannot hold.
        if (const auto v = ReflectionText::ToDouble(text)) return NetValue(static_cast<float>(*v));
    } else if (const auto v = ReflectionText::ToInt64(text)) {
        // A wider integer outside the 32-bit range reads as nothing instead of being cut:
        // 3000000000 gives no value, and Hash turns that into 0.
        if (*v >= std::numeric_limits<std::int32_t>::min() && *v <= std::numeric_limits<std::int32_t>::max())
            return NetValue(static_cast<std::int32_t>(*v));
    }
    return std::nullopt;
}

std::int32_t MemberValue::Hash(const MemberInfo& member, Kind kind, void* object, ReferenceRead reference) {
    // HasherOf repeats some of these formulas in its own functions, so a formula changed here must
    // change there too, or the same member hashes differently depending on the route.
    switch (kind) {
        case Kind::Float:
            return SyncHash::Float(Get<float>(member, object));
        case Kind::Int:
            // The integer is its own hash, so two different values never collide.
            return Get<std::int32_t>(member, object);
        case Kind::OtherFloat:
        case Kind::OtherInt:
            break;
        case Kind::Bool:
            return SyncHash::Bool(Get<bool>(member, object));
        case Kind::Text:
            return TextHash(Get<std::string>(member, object));
        case Kind::Vector2:
            return SyncHash::Member(Get<::Vector2>(member, object));
        case Kind::Vector3:
            return SyncHash::Member(Get<::Vector3>(member, object));
        case Kind::Vector4:
            return SyncHash::Member(Get<::Vector4>(member, object));
        case Kind::Quaternion:
            return SyncHash::Member(Get<::Quaternion>(member, object));
        case Kind::Color: {
            const ::Color c = Get<::Color>(member, object);
            // Colours have no hash of their own and borrow the four-component one, in the order r,
            // g, b, a.
            return SyncHash::Member(::Vector4(c.r, c.g, c.b, c.a));
        }
        case Kind::Layers:
            return Get<LayerMask>(member, object).value;
        case Kind::Enum: {
            // The hash is the enumeration's number, found by turning the member's text back into a
            // value. Text that matches no name is parsed as a number, and 0 is the last resort.
            const auto number = EnumValue(member, member.GetText(object));
            if (number) return static_cast<std::int32_t>(*number);
            return static_cast<std::int32_t>(ReflectionText::ToInt64(member.GetText(object)).value_or(0));
        }
        case Kind::Reference: {
            // By the referenced scene object's instance id, 0 for none.
            const GameObject* target = (reference ? reference : ReferenceReader(member))(member, object);
            return target ? target->GetInstanceID() : 0;
        }
        case Kind::Other:
            return 0;
    }
    // Hashes what Read would send, so a change in a double too small to alter the float leaves the
    // hash as it was.
    const auto value = Read(member, kind, object);
    if (!value) return 0;
    if (const auto* f = std::get_if<float>(&*value)) return SyncHash::Float(*f);
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return *i;
    return 0;
}

namespace {
// Fixes the kind at compile time to fit the Hasher signature. The null reader is never needed, as
// HasherOf uses this only for kinds other than Reference.
template <MemberValue::Kind K>
std::int32_t HashAs(const MemberInfo& member, void* object) {
    return MemberValue::Hash(member, K, object, nullptr);
}
// Same result as the Reference case of Hash, with the handle type already settled: the scene
// object's instance id, or 0 when unset.
template <class T>
std::int32_t HashReference(const MemberInfo& member, void* object) {
    const GameObject* target = TypedReference<T>(member, object);
    return target ? target->GetInstanceID() : 0;
}
std::int32_t HashAnyReference(const MemberInfo& member, void* object) {
    const GameObject* target = ReferencedObject(member, object);
    return target ? target->GetInstanceID() : 0;
}
}  // namespace

MemberValue::Hasher MemberValue::HasherOf(const MemberInfo& member) {
    using enum Kind;
    // With the enumerators in scope, Vector3 or Color here names a kind; the value types need the
    // leading "::". The lambdas capture nothing, which is what lets them convert to plain function
    // pointers.
    switch (Classify(member)) {
        case Float:
            return [](const MemberInfo& m, void* o) { return SyncHash::Float(Get<float>(m, o)); };
        case Int:
            return [](const MemberInfo& m, void* o) { return Get<std::int32_t>(m, o); };
        case Bool:
            return [](const MemberInfo& m, void* o) { return SyncHash::Bool(Get<bool>(m, o)); };
        case Vector3:
            return [](const MemberInfo& m, void* o) { return SyncHash::Member(Get<::Vector3>(m, o)); };
        case Quaternion:
            return [](const MemberInfo& m, void* o) { return SyncHash::Member(Get<::Quaternion>(m, o)); };
        case Reference: {
            const ReferenceRead reader = ReferenceReader(member);
            if (reader == &TypedReference<Splines::Spline>) return &HashReference<Splines::Spline>;
            if (reader == &TypedReference<GameObject>) return &HashReference<GameObject>;
            if (reader == &TypedReference<Transform>) return &HashReference<Transform>;
            return &HashAnyReference;
        }
        case OtherFloat:
            return &HashAs<OtherFloat>;
        case OtherInt:
            return &HashAs<OtherInt>;
        case Text:
            return &HashAs<Text>;
        case Vector2:
            return &HashAs<Vector2>;
        case Vector4:
            return &HashAs<Vector4>;
        case Color:
            return &HashAs<Color>;
        case Layers:
            return &HashAs<Layers>;
        case Enum:
            return &HashAs<Enum>;
        case Other:
            break;
    }
    // Members of kind Other hash to a constant, so their changes cannot be seen through the hash.
    return [](const MemberInfo&, void*) { return std::int32_t{0}; };
}

Result<void> MemberValue::Set(const MemberInfo& member, Kind kind, void* object, const NetValue& value) {
    // Tested first, so a read-only member is refused before any conversion is tried.
    if (!member.CanWrite()) return Result<void>::Failure("the member is read-only");
    // Marks the input as coming from the network for the codec and collects the reason that is
    // returned when a read fails.
    JsonReadContext context(InputOrigin::Network);
    if (kind == Kind::Enum) {
        // The value is looked up as a name even when it arrives as a number: 2 is searched as "2",
        // not taken as the value 2. The number found is then handed to the codec as text.
        const auto text = TextOf(value);
        const auto number = text ? EnumValue(member, *text) : std::nullopt;
        if (!number) {
            return Result<void>::Failure((text ? ReflectionText::Quote(*text) : std::string("the value")) +
                                         " is not a member name of " + member.Codec().TypeName());
        }
        if (!member.SetText(object, std::to_string(*number), context))
            return Result<void>::Failure(context.ErrorText());
        return Result<void>::Success();
    }
    if (kind == Kind::Reference)
        return Result<void>::Failure("a reference is not set from a value; its own command names the object");
    // A value of the member's own type is stored unchanged.
    const bool stored = std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return false;
            } else {
                // False either because the types differ or because the member refused the value.
                // Both cases go on to the JSON route, whose codec supplies the error text.
                return member.Type() == typeid(V) && member.Set<V>(object, v);
            }
        },
        value);
    if (stored) return Result<void>::Success();
    std::optional<Json> json = ScalarFor(kind, value);
    if (!json) json = CarriedJson(value);
    // Reached by an empty value, by text that does not parse, or by a vector sent to a member of
    // another type.
    if (!json || json->is_discarded()) {
        return Result<void>::Failure("a value of type \"" + std::string(VariableDetectType(value)) +
                                     "\" does not convert to " + member.Codec().TypeName());
    }
    if (!member.Read(object, *json, context)) return Result<void>::Failure(context.ErrorText());
    return Result<void>::Success();
}

std::optional<std::string> MemberValue::TextOf(const NetValue& value) {
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* u = std::get_if<std::uint8_t>(&value)) return std::to_string(*u);
    if (const auto* f = std::get_if<float>(&value)) return ReflectionText::FromFloat(*f);
    if (const auto* b = std::get_if<bool>(&value)) return std::string(*b ? "True" : "False");
    return std::nullopt;
}

std::optional<std::int64_t> MemberValue::EnumValue(const MemberInfo& member, std::string_view text) {
    // Looks in the global registry, whichever registry the member was found through. An
    // enumeration not registered there has no names, so the result is nothing.
    const EnumInfo* info = TypeRegistry::Global().FindEnum(member.Type());
    if (!info) return std::nullopt;
    if (const auto exact = info->ValueOf(text)) return exact;
    // The whole text was tried as one name first. Only a flags enumeration may go on to a list, so
    // the loop starts with at least one comma in the text.
    if (!info->IsFlags() || text.find(',') == std::string_view::npos) return std::nullopt;
    std::int64_t bits = 0;
    bool first = true;
    while (!text.empty()) {
        const auto comma = text.find(',');
        std::string_view name = text.substr(0, comma);
        // Names are exact; only the space of the ", " separator is allowed before them.
        if (!first && name.starts_with(' ')) name.remove_prefix(1);
        const auto one = info->ValueOf(name);
        if (!one) return std::nullopt;
        // With A = 1 and B = 2, "A, B" gives 1, then 1 | 2 = 3. One unknown name rejects the whole
        // list, so no partial value gets out.
        bits |= *one;
        first = false;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        if (text.empty()) return std::nullopt;  // a trailing comma
    }
    return bits;
}

std::string MemberValue::EnumText(const EnumInfo& info, std::int64_t value) {
    if (const auto* exact = info.Find(value)) return exact->name;
    // A flags value of 0 without a member of its own has no names to join and is written as "0".
    if (!info.IsFlags() || value == 0) return std::to_string(value);
    // Largest members first, as long as each adds only bits the value has.
    std::vector<const EnumInfo::Member*> byValue;
    for (const auto& member : info.Members()) byValue.push_back(&member);
    // Larger first, so a combined member is taken before its parts. With A = 1, B = 2, AB = 3 and
    // C = 4, the value 7 takes C, then AB, and leaves nothing for B or A.
    std::stable_sort(byValue.begin(), byValue.end(), [](auto a, auto b) { return a->value > b->value; });
    std::int64_t left = value;
    std::vector<const EnumInfo::Member*> taken;
    for (const auto* member : byValue) {
        // A zero member would match any value. A second name for bits already taken fails the mask
        // test, so it is not listed twice.
        if (member->value == 0 || (left & member->value) != member->value) continue;
        taken.push_back(member);
        left &= ~member->value;
    }
    // Bits that no member covers make the names incomplete, so the number is written instead: 9
    // with only A = 1 and B = 2 gives "9", not "A".
    if (left != 0) return std::to_string(value);
    // Back to ascending value for the output, so the 7 above reads "AB, C". The ", " separator is
    // the one EnumValue accepts when parsing the text again.
    std::stable_sort(taken.begin(), taken.end(), [](auto a, auto b) { return a->value < b->value; });
    std::string text;
    for (const auto* member : taken) {
        if (!text.empty()) text += ", ";
        text += member->name;
    }
    return text;
}

}  // namespace Orvex::MP
