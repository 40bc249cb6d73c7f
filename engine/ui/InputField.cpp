/*
 * Filters typed or assigned UTF-8 into the field's content and shows it. ProcessTypedText edits a
 * copy of the content and hands it to Set, which assigned text reaches directly; Set filters the
 * whole string, stores it, refreshes the display and then notifies. Focus runs beside this: clicks
 * and selection lead to ActivateInputField, while submitting, deselecting and disabling lead to
 * DeactivateInputField. The focused flag stops these from repeating when selection calls back into
 * them.
 */
#include "engine/ui/InputField.h"

#include <cctype>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMetrics.h"

namespace {

// Splits UTF-8 into characters (code point sequences); malformed bytes count as one each.
template <class F>
void ForEachCharacter(std::string_view text, F&& visit) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches no pattern and counts as one.
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
        // A sequence cut off by the end of the text is visited byte by byte, so nothing past the
        // end is read.
        if (i + length > text.size()) length = 1;
        visit(text.substr(i, length));
        i += length;
    }
}

// Pops continuation bytes (10xxxxxx) up to and including the lead byte: for C3 A9 it removes A9,
// goes on, removes C3 and stops. Empty text stays empty.
void RemoveLastCharacter(std::string& text) {
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80) return;
    }
}

bool IsAsciiLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsAsciiDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

// `before` holds the text accepted so far, which the rules for a leading minus and a single point
// depend on. `character` must not be empty, as its first byte is read.
bool InputField::AcceptsCharacter(const std::string& before, std::string_view character) const {
    const bool ascii = character.size() == 1;
    const char c = character[0];
    // Line breaks are settled before the content type is looked at, so in MultiLineNewline even a
    // number field takes them.
    if (c == '\n' || c == '\r') return lineType == LineType::MultiLineNewline;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password:
        case ContentType::Custom:
            return !ascii || c >= 0x20 || c == '\t';
        case ContentType::IntegerNumber:
            return ascii && (IsAsciiDigit(c) || (c == '-' && before.empty()));
        case ContentType::DecimalNumber:
            // "-1.5.2" becomes "-1.52": the second point is refused, but the digit after it is
            // kept.
            return ascii && (IsAsciiDigit(c) || (c == '-' && before.empty()) ||
                             (c == '.' && before.find('.') == std::string::npos));
        case ContentType::Pin:
            return ascii && IsAsciiDigit(c);
        case ContentType::Alphanumeric:
            return ascii && (IsAsciiLetter(c) || IsAsciiDigit(c));
        case ContentType::Name:
            return !ascii || IsAsciiLetter(c) || c == ' ' || c == '\'' || c == '-';
        case ContentType::EmailAddress:
            return ascii && (IsAsciiLetter(c) || IsAsciiDigit(c) ||
                             std::string_view("!#$%&'*+-/=?^_`{|}~@.").find(c) != std::string_view::npos);
    }
    return false;
}

std::string InputField::Accept(std::string_view value) const {
    std::string accepted;
    int count = 0;
    ForEachCharacter(value, [&](std::string_view character) {
        // Only accepted characters count towards the limit: an integer field with limit 3 turns
        // "a1b2c34" into "123".
        if (characterLimit > 0 && count >= characterLimit) return;
        if (!AcceptsCharacter(accepted, character)) return;
        accepted.append(character);
        ++count;
    });
    return accepted;
}

void InputField::Set(std::string_view value, bool notify) {
    std::string accepted = Accept(value);
    // Compared after filtering, so input whose characters are all refused neither redraws nor
    // notifies.
    if (accepted == content) return;
    // Stored and shown before the event, so a listener that reads the field finds the new text.
    content = std::move(accepted);
    RefreshDisplay();
    if (notify) onValueChanged.Invoke(content);
}

std::string InputField::DisplayText() const {
    if (contentType != ContentType::Password && contentType != ContentType::Pin) return content;
    return std::string(static_cast<std::size_t>(TextMetrics::CharacterCount(content)), asteriskChar);
}

void InputField::RefreshDisplay() {
    if (textComponent) textComponent->SetText(DisplayText());
    if (placeholder) placeholder->SetEnabled(content.empty());
}

void InputField::ActivateInputField() {
    if (focused || readOnly || !isActiveAndEnabled() || !IsInteractable()) return;
    // Set before selecting, so an OnSelect raised by the selection returns at the guard above.
    focused = true;
    Input::HoldKeyboard(GetInstanceID());
    if (const Ref<EventSystem> system = EventSystem::current();
        system && system->currentSelectedGameObject() != gameObject())
        system->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise
    // onEndEdit twice.
    focused = false;
    Input::ReleaseKeyboard(GetInstanceID());
    onEndEdit.Invoke(content);
}

void InputField::Submit() {
    onSubmit.Invoke(content);
    // Ends the edit before the selection is dropped; the OnDeselect that follows then finds no
    // focus and raises no second onEndEdit.
    DeactivateInputField();
    // Listeners may have selected another object by now, and that selection is left alone.
    if (const Ref<EventSystem> system = EventSystem::current();
        system && system->currentSelectedGameObject() == gameObject())
        system->SetSelectedGameObject({});
}

void InputField::ProcessTypedText(std::string_view utf8) {
    if (!focused || readOnly) return;
    // Working on a copy makes a batch of several characters raise onValueChanged at most once.
    std::string next = content;
    bool submit = false;
    ForEachCharacter(utf8, [&](std::string_view character) {
        // Whatever follows the submitting line break is dropped: "ab\ncd" adds only "ab".
        if (submit) return;
        const char c = character[0];
        if (character.size() == 1 && c == '\b') {
            RemoveLastCharacter(next);
            return;
        }
        if (character.size() == 1 && (c == '\n' || c == '\r') && lineType != LineType::MultiLineNewline) {
            submit = true;
            return;
        }
        // Counted on the edited copy, so a deletion earlier in the batch frees room: with limit 3,
        // "abc" and then "\bd" gives "abd".
        if (characterLimit > 0 && TextMetrics::CharacterCount(next) >= characterLimit) return;
        if (AcceptsCharacter(next, character)) next.append(character);
    });
    // Must come before Submit, which passes the stored content to its listeners.
    Set(next, true);
    if (submit) Submit();
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnUpdateSelected() {
    if (!focused) return;
    std::string typed = Input::InputString();
    // Keys go after the frame's characters, so Backspace deletes the last of them and Return
    // submits with them included.
    if (Input::GetTypedKeyDown(KeyCode::Backspace)) typed.push_back('\b');
    if (Input::GetTypedKeyDown(KeyCode::Return) || Input::GetTypedKeyDown(KeyCode::KeypadEnter))
        typed.push_back('\n');
    if (!typed.empty()) ProcessTypedText(typed);
}

void InputField::OnSelect() {
    Selectable::OnSelect();
    ActivateInputField();
}

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    // The limit or content type may have been set after the text, so it is filtered again, without
    // an event.
    content = Accept(content);
    RefreshDisplay();
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

// Writing `text` by reflection goes through the silent setter and raises no onValueChanged.
void InputField::Reflect(TypeBuilder<InputField>& type) {
    type.Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("characterLimit", &InputField::characterLimit)
        .Field("contentType", &InputField::contentType)
        .Field("lineType", &InputField::lineType)
        .Field("readOnly", &InputField::readOnly)
        .Property("text", &InputField::text,
                  [](InputField& f, const std::string& value) { f.SetTextWithoutNotify(value); })
        .Field("onValueChanged", &InputField::onValueChanged)
        .Field("onEndEdit", &InputField::onEndEdit)
        .Field("onSubmit", &InputField::onSubmit);
}
