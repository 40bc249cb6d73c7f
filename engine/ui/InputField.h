#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

template <class T>
class TypeBuilder;

class Graphic;
class Text;

// A text the player types into. Pressing it focuses it (it becomes the selected object); while
// focused it takes the characters typed each frame, Backspace deletes, Return ends a single-line
// edit (onSubmit, then onEndEdit) and losing the selection ends the edit (onEndEdit). While
// focused it holds the keyboard (Input::HoldKeyboard): its keys reach nothing else. Every
// text, typed or set, is reduced to what the content type accepts and to the character limit.
class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
public:
    enum class ContentType {
        Standard,
        Autocorrected,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
        Custom
    };
    enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;    // characters (not bytes); 0 is no limit
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    char asteriskChar = '*';
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& text() const { return content; }
    // Raises onValueChanged when the accepted text differs from the current one.
    void SetText(std::string_view value) { Set(value, true); }
    void SetTextWithoutNotify(std::string_view value) { Set(value, false); }
    bool isFocused() const { return focused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Handles typed UTF-8 text as if typed now: '\b' deletes the last character, '\n' or '\r'
    // submits (single line) or breaks the line (multi-line newline). Ignored unless focused and
    // not read-only.
    void ProcessTypedText(std::string_view utf8);
    // The text as drawn: one asterisk per character for passwords and pins.
    std::string DisplayText() const;

    void OnPointerClick(PointerEventData& eventData) override;
    void OnUpdateSelected() override;
    void OnSelect() override;
    void OnDeselect() override;

    static void Reflect(TypeBuilder<InputField>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(std::string_view value, bool notify);
    std::string Accept(std::string_view value) const;
    bool AcceptsCharacter(const std::string& before, std::string_view character) const;
    void RefreshDisplay();
    void Submit();

    std::string content;
    bool focused = false;
};
