/*
 * Copies chosen measures from a source rectangle to a target one, driven by a list of entries.
 * SetProperty takes the entries in turn: Read yields the source number, the entry's optional
 * factor and offset are applied, and Write stores the result. Known guards the property numbers,
 * since an enum field can hold an integer outside its named values. The Reflect functions expose
 * the fields and SetProperty by name.
 */
#include "foundation/RectTransformPropertySetter.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

namespace {

using Property = RectTransformPropertySetter::RectTransformProperties;

// Indexed by the enum's number, so the order must follow it; the last spelling matches the enum
// member.
constexpr const char* Names[] = {
    "Width", "Height", "Left", "Right", "Top", "Bottom", "AnchoredPositionX", "AncoredPositionY"};

// The upper bound is tied to the enum and to the length of Names: a new property needs all three
// changed, plus a case in Read and Write.
bool Known(Property property) {
    const auto number = static_cast<std::int32_t>(property);
    return number >= 0 && number <= 7;
}

}  // namespace

std::string RectTransformPropertySetter::PropertyName(RectTransformProperties property) {
    return Known(property) ? Names[static_cast<int>(property)] : std::string();
}

// A number outside the enum leaves its side of the arrow blank.
std::string RectTransformPropertySetter::PropertyCopyData::GetName() const {
    return PropertyName(propertyToCopyFromSource) + " \u2192 " + PropertyName(propertyToSetToThis);
}

// Left and Bottom come from offsetMin, Right and Top from offsetMax, as raw offsets with no change
// of sign.
std::optional<float> RectTransformPropertySetter::Read(const RectTransform& rect,
                                                       RectTransformProperties property) {
    switch (property) {
        case Property::Width:
            return rect.rect().width;
        case Property::Height:
            return rect.rect().height;
        case Property::Left:
            return rect.offsetMin().x;
        case Property::Right:
            return rect.offsetMax().x;
        case Property::Top:
            return rect.offsetMax().y;
        case Property::Bottom:
            return rect.offsetMin().y;
        case Property::AnchoredPositionX:
            return rect.anchoredPosition().x;
        case Property::AncoredPositionY:
            return rect.anchoredPosition().y;
    }
    return std::nullopt;
}

// Each measure is one half of a two-part value, so the other half is read back and passed through
// unchanged. Width and Height go to sizeDelta, whereas Read takes them from rect().
bool RectTransformPropertySetter::Write(RectTransform& rect, RectTransformProperties property, float value) {
    switch (property) {
        case Property::Width:
            rect.SetSizeDelta({value, rect.sizeDelta().y});
            return true;
        case Property::Height:
            rect.SetSizeDelta({rect.sizeDelta().x, value});
            return true;
        case Property::Left:
            rect.SetOffsetMin({value, rect.offsetMin().y});
            return true;
        case Property::Right:
            rect.SetOffsetMax({value, rect.offsetMax().y});
            return true;
        case Property::Top:
            rect.SetOffsetMax({rect.offsetMax().x, value});
            return true;
        case Property::Bottom:
            rect.SetOffsetMin({rect.offsetMin().x, value});
            return true;
        case Property::AnchoredPositionX:
            rect.SetAnchoredPosition({value, rect.anchoredPosition().y});
            return true;
        case Property::AncoredPositionY:
            rect.SetAnchoredPosition({rect.anchoredPosition().x, value});
            return true;
    }
    return false;
}

void RectTransformPropertySetter::SetProperty() {
    const Ref<RectTransform> to = target ? target : GetComponent<RectTransform>();
    if (!source || !to) return;
    // Entries run in list order and each reads the source afresh, so when two valid ones set the
    // same property the later stands.
    for (const PropertyCopyData& entry : propertiesToCopy) {
        const std::optional<float> read = Read(*source, entry.propertyToCopyFromSource);
        // Both ends are checked before anything is written; if both are bad, the log names the
        // source one.
        if (!read || !Known(entry.propertyToSetToThis)) {
            const Property bad = read ? entry.propertyToSetToThis : entry.propertyToCopyFromSource;
            Log::Error("RectTransformPropertySetter", "{0}: property {1} is not 0 to 7; entry skipped",
                       name(), static_cast<int>(bad));
            continue;
        }
        // A switched-off flag counts as offset 0 or factor 1, whatever numbers are stored. Source
        // 200 with multiplier 0.5 and offset 10 gives 10 + 200 x 0.5 = 110.
        const float value = (entry.addOver ? entry.addOverValue : 0.0f) +
                            *read * (entry.useMultiplier ? entry.multiplier : 1.0f);
        Write(*to, entry.propertyToSetToThis, value);
    }
}

void RectTransformPropertySetter::PropertyCopyData::Reflect(TypeBuilder<PropertyCopyData>& type) {
    type.Field("propertyToCopyFromSource", &PropertyCopyData::propertyToCopyFromSource)
        .Field("propertyToSetToThis", &PropertyCopyData::propertyToSetToThis)
        .Field("addOver", &PropertyCopyData::addOver)
        .Field("addOverValue", &PropertyCopyData::addOverValue)
        .Field("useMultiplier", &PropertyCopyData::useMultiplier)
        .Field("multiplier", &PropertyCopyData::multiplier);
}

void RectTransformPropertySetter::Reflect(TypeBuilder<RectTransformPropertySetter>& type) {
    type.Base<Behaviour>()
        .Field("source", &RectTransformPropertySetter::source)
        .Field("target", &RectTransformPropertySetter::target)
        .Field("propertiesToCopy", &RectTransformPropertySetter::propertiesToCopy)
        .Field("setOnEnable", &RectTransformPropertySetter::setOnEnable)
        .Method("SetProperty", &RectTransformPropertySetter::SetProperty);
}

}  // namespace Orvex
