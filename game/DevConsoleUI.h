#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class GameObject;
class InputField;
class Text;

namespace Orvex {

// The developer console's panel, keyboard only: the back-quote key opens it, the back-quote or
// Escape key closes it, and the keypad Enter key (or Return) runs the input line and appends the
// coloured reply to the output text. The input line takes at most DevConsoleBackend::MaxLineLength
// characters; the back-quote that opens or closes the panel never lands in it. While open it holds
// the keyboard (Input::HoldKeyboard), so its keys reach nothing else.
class DevConsoleUI : public Behaviour {
public:
    Ref<GameObject> content;  // the panel, shown while open
    bool _consoleEnabled = false;
    Ref<InputField> inputField;
    std::vector<std::string> _commands;  // not used
    Ref<Text> outputText;

    // Opens or closes the panel; opening gives the input line the keyboard focus.
    void SetConsoleEnabled(bool state);

    static void Reflect(TypeBuilder<DevConsoleUI>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void RunInputLine();
    void DropTypedBackQuotes();
};

}  // namespace Orvex
