#pragma once
#include <string>

#include "engine/core/Vector4.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/MaskableGraphic.h"
#include "engine/ui/TextAnchor.h"

template <class T>
class TypeBuilder;

// A text drawn in the rectangle: size, alignment, margins, wrapping or overflow, and optional
// auto-size between a minimum and a maximum font size. Sizes come from TextMetrics.
class Text : public MaskableGraphic, public ILayoutElement {
public:
    enum class HorizontalOverflow { Wrap, Overflow };
    enum class VerticalOverflow { Truncate, Overflow };
    enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

    std::string font;  // font asset name; drawing backends resolve it
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow = VerticalOverflow::Truncate;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;
    Vector4 margin;  // left (x), top (y), right (z), bottom (w) inside the rectangle

    const std::string& text() const { return content; }
    // Changing the text asks the layout around it to rebuild.
    void SetText(std::string value);

    // The text without rich-text tags when they are on.
    std::string VisibleText() const;
    // The font size drawn: the best fit inside the area when auto-size is on, else fontSize.
    int EffectiveFontSize() const;
    // The area inside the margins, in the rectangle's local space.
    Vector2 TextAreaSize() const;
    // True when the text at its drawn size is taller than the area and vertical overflow
    // truncates it.
    bool IsTruncated() const;

    float minWidth() const override { return 0.0f; }
    float preferredWidth() const override;
    float minHeight() const override { return 0.0f; }
    float preferredHeight() const override;

    static void Reflect(TypeBuilder<Text>& type);

private:
    std::string content;
};
