/*
 * Exposes the static Player::TALK_QUEST as a switch for the options list; the object itself keeps
 * no copy, so every instance reads the same value.
 */
#include "mining/ui/TalkQuest.hpp"

#include "mining/Player.hpp"
#include "mining/ui/OptionSettings.hpp"

namespace mining::ui {

TalkQuest::TalkQuest() : BoolValue(rt::String("talk_quest")) {}

bool TalkQuest::getValue() { return Player::TALK_QUEST; }

void TalkQuest::setValue(bool value) {
  // The running game sees the new value before it is stored.
  Player::TALK_QUEST = value;
  option_settings::store("talk_quest", rt::Dynamic(value));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::TalkQuest, "com.tamsinvoll.mining.ui.TalkQuest", mining::ui::BoolValue)
void mining::ui::TalkQuest::__reflect(rt::ClassBuilder<TalkQuest>& b) {
  b.ctor<>().method("getValue", &TalkQuest::getValue).method("setValue", &TalkQuest::setValue);
}
