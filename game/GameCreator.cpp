#include "game/GameCreator.h"

#include <string>

#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace Orvex {

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

void GameCreator::OnUpdateReferences() {
    const Ref<CommonReferenceData> table = ReferenceData();
    if (!table) return;
    _roomIDLabelText = table->Get<Text>("room_id_label_text");
    _passwordLabelText = table->Get<Text>("password_label_text");
    _playersLabelText = table->Get<Text>("players_label_text");
    _mapTypeLabelText = table->Get<Text>("map_type_label_text");
    _gameTimeLabelText = table->Get<Text>("game_time_label_text");
    _passwordCanvasGroup = table->Get<CanvasGroup>("password_canvas_group");
    _playersCanvasGroup = table->Get<CanvasGroup>("players_canvas_group");
    _mapTypeCanvasGroup = table->Get<CanvasGroup>("map_type_canvas_group");
    _gameTimeCanvasGroup = table->Get<CanvasGroup>("game_time_canvas_group");
}

void GameCreator::SetRoomConfigLock(bool locked) {
    if (!ReferencesUpdated) UpdateReferences();
    for (const Ref<Text>& label :
         {_roomIDLabelText, _passwordLabelText, _playersLabelText, _mapTypeLabelText, _gameTimeLabelText}) {
        if (!label) continue;
        const std::string text = label->text();
        if (locked) {
            if (text.find(LockMark) == std::string::npos) label->SetText(text + LockMark);
        } else {
            label->SetText(Trimmed(text.substr(0, text.find("<sprite=0>"))));
        }
    }
    for (const Ref<CanvasGroup>& group :
         {_passwordCanvasGroup, _playersCanvasGroup, _mapTypeCanvasGroup, _gameTimeCanvasGroup})
        if (group) group->SetEnabled(locked);
    _roomConfigLocked = locked;
}

void GameCreator::Reflect(TypeBuilder<GameCreator>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("portrait", &GameCreator::portrait)
        .Field("_roomConfigLocked", &GameCreator::_roomConfigLocked)
        .Method("SetRoomConfigLock", &GameCreator::SetRoomConfigLock);
}

}  // namespace Orvex
