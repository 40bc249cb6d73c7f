#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class RectTransform;

namespace Orvex {

// Copies measures of one rectangle onto another (its own when no target is set), each entry
// optionally scaled and offset: value = (addOverValue if addOver) + source x (multiplier if
// useMultiplier). Scene data refuses property numbers outside the enum; an entry that still holds
// one at run time is skipped with one logged error.
class RectTransformPropertySetter : public Behaviour {
public:
    enum class RectTransformProperties : std::int32_t {
        Width = 0,
        Height = 1,
        Left = 2,
        Right = 3,
        Top = 4,
        Bottom = 5,
        AnchoredPositionX = 6,
        AncoredPositionY = 7,
    };

    struct PropertyCopyData {
        RectTransformProperties propertyToCopyFromSource = RectTransformProperties::Width;
        RectTransformProperties propertyToSetToThis = RectTransformProperties::Width;
        bool addOver = false;
        float addOverValue = 0;
        bool useMultiplier = false;
        float multiplier = 0;

        // The editor's label: "<source member> → <target member>".
        std::string GetName() const;
        static void Reflect(TypeBuilder<PropertyCopyData>& type);
    };

    Ref<RectTransform> source;
    Ref<RectTransform> target;  // empty: this object's rectangle
    std::vector<PropertyCopyData> propertiesToCopy;
    bool setOnEnable = true;  // nothing reads it

    void SetProperty();

    // The member name of a property; empty for a number outside the enum.
    static std::string PropertyName(RectTransformProperties property);
    // Reads and writes one measure; empty (read) or false (write) for a number outside the enum.
    static std::optional<float> Read(const RectTransform& rect, RectTransformProperties property);
    static bool Write(RectTransform& rect, RectTransformProperties property, float value);

    static void Reflect(TypeBuilder<RectTransformPropertySetter>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
