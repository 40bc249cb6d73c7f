#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/PointerSimulator.h"

// The gameflow steps of the new-game window, the room lobby and the window inside a run:
// newgame, create-room-window, set KEY VALUE, create, lobby, search TEXT, sort COLUMN, rows,
// row ID, password TEXT, enter; in "World" ingame, apply, back, dialog yes|no and players. Controls
// are worked with a pointer, one frame per press and release, as a player works them.
class NewGameSteps {
public:
    // The number of arguments of a new-game step, or -1 for another name.
    static int Arguments(std::string_view name);

    NewGameSteps(std::FILE* out, std::function<void()> tick) : out(out), tick(std::move(tick)) {}
    // Runs one step; false (after printing why) when it cannot run.
    bool Run(const std::string& name, const std::string& argument, const std::string& value);

private:
    bool OpenWindow(bool roomSection);
    bool PrintWindow();
    bool Set(const std::string& key, const std::string& value);
    bool Create();
    bool OpenLobby();
    bool Search(const std::string& text);
    bool Sort(const std::string& column);
    bool PrintRows();
    bool SelectRow(const std::string& id);
    bool TypePassword(const std::string& text);
    bool Enter();
    bool InGame();
    bool Apply();
    bool Back();
    bool Dialog(const std::string& answer);
    bool PrintPlayers();
    // Frames until `done` holds, at least `frames` of them and then up to 10 s of real time (server
    // answers arrive on the main thread).
    void RunUntil(const std::function<bool()>& done, int frames);
    void Click(const class RectTransform& widget);
    bool Fail(const std::string& why);

    std::FILE* out;
    std::function<void()> tick;
    PointerSimulator finger{3, true, false};
    std::string selectedRow;
};
