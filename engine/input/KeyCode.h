/*
 * Defines the inputs the game can ask about as one table macro and builds the KeyCode enum from
 * it, so a new row becomes a new code without a second list to keep in step. A code's number is
 * its row's position, counted from 0, and the constants below depend on that. Mouse and gamepad
 * buttons fill the end of the table in two unbroken runs, so a button's code can be reached by
 * adding its index to the first one. The functions declared last go between codes and text;
 * KeyCodeFromName returns an optional because a text need not name a key.
 */
#pragma once
#include <optional>
#include <string_view>

// Every key, mouse button and gamepad button the game can ask about. The second column is the
// key's name as the name-based lookups take it (Input::GetKey("left shift")).
// clang-format off
#define TRUCKGAME_KEY_CODES(X)                \
    X(None, "")                               \
    X(Backspace, "backspace")                 \
    X(Tab, "tab")                             \
    X(Clear, "clear")                         \
    X(Return, "return")                       \
    X(Pause, "pause")                         \
    X(Escape, "escape")                       \
    X(Space, "space")                         \
    X(Exclaim, "!")                           \
    X(DoubleQuote, "\"")                      \
    X(Hash, "#")                              \
    X(Dollar, "$")                            \
    X(Ampersand, "&")                         \
    X(Quote, "'")                             \
    X(LeftParen, "(")                         \
    X(RightParen, ")")                        \
    X(Asterisk, "*")                          \
    X(Plus, "+")                              \
    X(Comma, ",")                             \
    X(Minus, "-")                             \
    X(Period, ".")                            \
    X(Slash, "/")                             \
    X(Alpha0, "0")                            \
    X(Alpha1, "1")                            \
    X(Alpha2, "2")                            \
    X(Alpha3, "3")                            \
    X(Alpha4, "4")                            \
    X(Alpha5, "5")                            \
    X(Alpha6, "6")                            \
    X(Alpha7, "7")                            \
    X(Alpha8, "8")                            \
    X(Alpha9, "9")                            \
    X(Colon, ":")                             \
    X(Semicolon, ";")                         \
    X(Less, "<")                              \
    X(Equals, "=")                            \
    X(Greater, ">")                           \
    X(Question, "?")                          \
    X(At, "@")                                \
    X(LeftBracket, "[")                       \
    X(Backslash, "\\")                        \
    X(RightBracket, "]")                      \
    X(Caret, "^")                             \
    X(Underscore, "_")                        \
    X(BackQuote, "`")                         \
    X(A, "a")                                 \
    X(B, "b")                                 \
    X(C, "c")                                 \
    X(D, "d")                                 \
    X(E, "e")                                 \
    X(F, "f")                                 \
    X(G, "g")                                 \
    X(H, "h")                                 \
    X(I, "i")                                 \
    X(J, "j")                                 \
    X(K, "k")                                 \
    X(L, "l")                                 \
    X(M, "m")                                 \
    X(N, "n")                                 \
    X(O, "o")                                 \
    X(P, "p")                                 \
    X(Q, "q")                                 \
    X(R, "r")                                 \
    X(S, "s")                                 \
    X(T, "t")                                 \
    X(U, "u")                                 \
    X(V, "v")                                 \
    X(W, "w")                                 \
    X(X, "x")                                 \
    X(Y, "y")                                 \
    X(Z, "z")                                 \
    X(Delete, "delete")                       \
    X(Keypad0, "[0]")                         \
    X(Keypad1, "[1]")                         \
    X(Keypad2, "[2]")                         \
    X(Keypad3, "[3]")                         \
    X(Keypad4, "[4]")                         \
    X(Keypad5, "[5]")                         \
    X(Keypad6, "[6]")                         \
    X(Keypad7, "[7]")                         \
    X(Keypad8, "[8]")                         \
    X(Keypad9, "[9]")                         \
    X(KeypadPeriod, "[.]")                    \
    X(KeypadDivide, "[/]")                    \
    X(KeypadMultiply, "[*]")                  \
    X(KeypadMinus, "[-]")                     \
    X(KeypadPlus, "[+]")                      \
    X(KeypadEnter, "enter")                   \
    X(KeypadEquals, "equals")                 \
    X(UpArrow, "up")                          \
    X(DownArrow, "down")                      \
    X(RightArrow, "right")                    \
    X(LeftArrow, "left")                      \
    X(Insert, "insert")                       \
    X(Home, "home")                           \
    X(End, "end")                             \
    X(PageUp, "page up")                      \
    X(PageDown, "page down")                  \
    X(F1, "f1")                               \
    X(F2, "f2")                               \
    X(F3, "f3")                               \
    X(F4, "f4")                               \
    X(F5, "f5")                               \
    X(F6, "f6")                               \
    X(F7, "f7")                               \
    X(F8, "f8")                               \
    X(F9, "f9")                               \
    X(F10, "f10")                             \
    X(F11, "f11")                             \
    X(F12, "f12")                             \
    X(Numlock, "numlock")                     \
    X(CapsLock, "caps lock")                  \
    X(ScrollLock, "scroll lock")              \
    X(RightShift, "right shift")              \
    X(LeftShift, "left shift")                \
    X(RightControl, "right ctrl")             \
    X(LeftControl, "left ctrl")               \
    X(RightAlt, "right alt")                  \
    X(LeftAlt, "left alt")                    \
    X(LeftCommand, "left cmd")                \
    X(RightCommand, "right cmd")              \
    X(Menu, "menu")                           \
    X(Print, "print")                         \
    X(Mouse0, "mouse 0")                      \
    X(Mouse1, "mouse 1")                      \
    X(Mouse2, "mouse 2")                      \
    X(Mouse3, "mouse 3")                      \
    X(Mouse4, "mouse 4")                      \
    X(Mouse5, "mouse 5")                      \
    X(Mouse6, "mouse 6")                      \
    X(JoystickButton0, "joystick button 0")   \
    X(JoystickButton1, "joystick button 1")   \
    X(JoystickButton2, "joystick button 2")   \
    X(JoystickButton3, "joystick button 3")   \
    X(JoystickButton4, "joystick button 4")   \
    X(JoystickButton5, "joystick button 5")   \
    X(JoystickButton6, "joystick button 6")   \
    X(JoystickButton7, "joystick button 7")   \
    X(JoystickButton8, "joystick button 8")   \
    X(JoystickButton9, "joystick button 9")   \
    X(JoystickButton10, "joystick button 10") \
    X(JoystickButton11, "joystick button 11") \
    X(JoystickButton12, "joystick button 12") \
    X(JoystickButton13, "joystick button 13") \
    X(JoystickButton14, "joystick button 14") \
    X(JoystickButton15, "joystick button 15") \
    X(JoystickButton16, "joystick button 16") \
    X(JoystickButton17, "joystick button 17") \
    X(JoystickButton18, "joystick button 18") \
    X(JoystickButton19, "joystick button 19")
// clang-format on

enum class KeyCode {
// The table hands over two arguments per row; this helper keeps the first and drops the text,
// which an enum has no place for. The trailing comma separates one enumerator from the next and
// the last row from Count, so X(Tab, "tab") leaves just Tab and a comma. The helper is undefined
// right after its use, while the table macro stays defined, so other code can expand the same rows
// in the same order with a helper of its own.
#define TRUCKGAME_KEY_ENUM(name, text) name,
    // No row gives an explicit value, so the compiler numbers them in table order: None is 0,
    // Backspace 1, Alpha0 22, A 45, Mouse0 123 and JoystickButton0 130. Inserting or moving a row
    // therefore renumbers what comes after it, and a number saved earlier would then mean another
    // key, whereas a saved name would not. None has to stay the first row for a zero-initialised
    // KeyCode to mean no key.
    TRUCKGAME_KEY_CODES(TRUCKGAME_KEY_ENUM)
#undef TRUCKGAME_KEY_ENUM
        Count
};

// Count comes after the last row, so its value equals the number of rows: JoystickButton19 is 149
// and Count is 150. That figure includes None, which leaves 149 real inputs. An array of this size
// can be indexed with the number of any key in the table, from 0 to 149, while Count itself would
// be one past its end. The cast is needed because a scoped enum does not turn into an int by
// itself. The constant follows the table when rows are added or removed.
inline constexpr int KeyCodeCount = static_cast<int>(KeyCode::Count);
// Mouse buttons and gamepad buttons are keys too: Mouse0 + n, JoystickButton0 + n.
inline constexpr int MouseButtonCount = 7;
// Unlike KeyCodeCount, this number and MouseButtonCount are written by hand, so they must be
// changed together with the rows they describe. They bound the index that may be added to the
// first button. For the mouse n runs from 0 to 6, giving 123 to 129, and n = 7 would already land
// on JoystickButton0. For the gamepad n runs from 0 to 19, giving 130 to 149, and n = 20 would
// give Count, which is no key. The sums hold only while both runs stay unbroken and in rising
// order.
inline constexpr int JoystickButtonCount = 20;

// The key's lookup name ("left shift", "[enter]" is also read as keypad Enter); "" for None.
std::string_view KeyCodeName(KeyCode key);
// The enum member's own name ("LeftShift").
std::string_view KeyCodeMemberName(KeyCode key);
// Reads a lookup name; also "joystick 1 button 3" (first gamepad), "[enter]", "enter" and the
// member names ("LeftShift"). Letter case does not matter.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
