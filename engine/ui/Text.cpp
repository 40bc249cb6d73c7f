/*
 * Answers size questions for layout and drawing by handing the text's settings to TextMetrics. The
 * visible string and the area inside the margins feed the font size, and all three feed the
 * truncation test. No result is stored, so a changed field counts from the next call, while
 * SetText also marks the layout dirty.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/TextMetrics.h"

void Text::SetText(std::string value) {
    // Setting an equal string leaves the layout clean, so repeating the call every frame costs no
    // rebuild.
    if (value == content) return;
    content = std::move(value);
    SetLayoutDirty();
}

std::string Text::VisibleText() const {
    return supportRichText ? TextMetrics::StripRichText(content) : content;
}

Vector2 Text::TextAreaSize() const {
    const Ref<RectTransform> rect = rectTransform();
    if (!rect) return Vector2::zero;
    const Rect r = rect->rect();
    // A width of 100 with margins 10 and 20 leaves 70; margins larger than the rectangle give 0,
    // not a negative size.
    return {std::max(0.0f, r.width - margin.x - margin.z), std::max(0.0f, r.height - margin.y - margin.w)};
}

int Text::EffectiveFontSize() const {
    if (!resizeTextForBestFit) return fontSize;
    const Vector2 area = TextAreaSize();
    return TextMetrics::BestFitSize(VisibleText(), resizeTextMinSize, resizeTextMaxSize, area.x, area.y,
                                    lineSpacing, horizontalOverflow == HorizontalOverflow::Wrap);
}

bool Text::IsTruncated() const {
    if (verticalOverflow == VerticalOverflow::Overflow) return false;
    const Vector2 area = TextAreaSize();
    // A wrap width of 0 tells Measure to break at newlines only.
    const float wrap = horizontalOverflow == HorizontalOverflow::Wrap ? area.x : 0.0f;
    const TextMetrics::Size size =
        TextMetrics::Measure(VisibleText(), static_cast<float>(EffectiveFontSize()), lineSpacing, wrap);
    // The small tolerance keeps float rounding from marking an exact fit as truncated.
    return size.height > area.y + 1e-3f;
}

float Text::preferredWidth() const {
    // The preferred width is the unwrapped width at the set size (auto-size needs a width first).
    const float size = static_cast<float>(resizeTextForBestFit ? resizeTextMaxSize : fontSize);
    // TextAreaSize takes the margins off again, so they are added here.
    return TextMetrics::Measure(VisibleText(), size, lineSpacing, 0.0f).width + margin.x + margin.z;
}

float Text::preferredHeight() const {
    const float size = static_cast<float>(resizeTextForBestFit ? resizeTextMaxSize : fontSize);
    // Wrapped height depends on the rectangle's current width, so the width must be settled before
    // this is asked.
    const float wrap = horizontalOverflow == HorizontalOverflow::Wrap ? TextAreaSize().x : 0.0f;
    return TextMetrics::Measure(VisibleText(), size, lineSpacing, wrap).height + margin.y + margin.w;
}

void Text::Reflect(TypeBuilder<Text>& type) {
    type.Base<MaskableGraphic>()
        .Property("text", &Text::text, [](Text& t, const std::string& value) { t.SetText(value); })
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("supportRichText", &Text::supportRichText)
        .Field("alignment", &Text::alignment)
        .Field("horizontalOverflow", &Text::horizontalOverflow)
        .Field("verticalOverflow", &Text::verticalOverflow)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize)
        .Field("margin", &Text::margin);
}
