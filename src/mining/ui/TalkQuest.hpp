#pragma once
// The option "talk_quest": how the action key chooses among nearby characters and objects (Player.TALK_QUEST).
// getValue reads the static; setValue sets it and writes the setting "talk_quest".

#include "mining/ui/BoolValue.hpp"

namespace mining::ui {

class TalkQuest : public BoolValue {
 public:
  RT_CLASS(TalkQuest)

  TalkQuest();
  explicit TalkQuest(rt::EmptyTag e) : BoolValue(e) {}

  bool getValue() override;
  void setValue(bool value) override;
};

}  // namespace mining::ui
