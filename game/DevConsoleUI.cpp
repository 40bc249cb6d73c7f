#include "game/DevConsoleUI.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/DevConsoleBackend.h"

namespace Orvex {

void DevConsoleUI::Awake() {
    DevConsoleBackend::RefreshCommandList();
    if (inputField) {
        const int limit = inputField->characterLimit;
        if (limit <= 0 || limit > DevConsoleBackend::MaxLineLength)
            inputField->characterLimit = DevConsoleBackend::MaxLineLength;
    }
    SetConsoleEnabled(false);
}

void DevConsoleUI::OnEnable() {
    if (_consoleEnabled) Input::HoldKeyboard(GetInstanceID());
}

void DevConsoleUI::OnDisable() {
    Input::ReleaseKeyboard(GetInstanceID());
}

void DevConsoleUI::SetConsoleEnabled(bool state) {
    _consoleEnabled = state;
    // While open the console holds the keyboard, with or without its line focused: what is typed
    // into it, and the Escape that closes it, reach nothing else (a truck, the back key).
    if (state)
        Input::HoldKeyboard(GetInstanceID());
    else
        Input::ReleaseKeyboard(GetInstanceID());
    if (content) content->SetActive(state);
    if (state && inputField) inputField->ActivateInputField();
}

void DevConsoleUI::Update() {
    // Open, the console holds the keyboard and reads its keys as the holder.
    const bool open = _consoleEnabled;
    const auto pressed = [open](KeyCode key) {
        return open ? Input::GetTypedKeyDown(key) : Input::GetKeyDown(key);
    };
    const bool backQuote = pressed(KeyCode::BackQuote);
    if (backQuote && !_consoleEnabled) {
        SetConsoleEnabled(true);
    } else if ((backQuote || pressed(KeyCode::Escape)) && _consoleEnabled) {
        // The focused line has already taken this frame's typing, the back-quote with it.
        if (backQuote) DropTypedBackQuotes();
        SetConsoleEnabled(false);
    }
    if (_consoleEnabled && (pressed(KeyCode::KeypadEnter) || pressed(KeyCode::Return))) RunInputLine();
}

void DevConsoleUI::DropTypedBackQuotes() {
    if (!inputField) return;
    std::string text = inputField->text();
    std::erase(text, '`');
    inputField->SetTextWithoutNotify(text);
}

void DevConsoleUI::RunInputLine() {
    const std::string line = inputField ? inputField->text() : std::string();
    const std::string output = DevConsoleBackend::ApplyCommand(line, false);
    if (outputText) outputText->SetText(outputText->text() + output);
    if (!inputField) return;
    inputField->SetText("");
    // Enter ended the field's edit; the console keeps the focus for the next line.
    inputField->ActivateInputField();
}

void DevConsoleUI::Reflect(TypeBuilder<DevConsoleUI>& type) {
    type.Base<Behaviour>()
        .Field("content", &DevConsoleUI::content)
        .Field("_consoleEnabled", &DevConsoleUI::_consoleEnabled)
        .Field("inputField", &DevConsoleUI::inputField)
        .Field("_commands", &DevConsoleUI::_commands)
        .Field("outputText", &DevConsoleUI::outputText)
        .Method("SetConsoleEnabled", &DevConsoleUI::SetConsoleEnabled);
}

}  // namespace Orvex
