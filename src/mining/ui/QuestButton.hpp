#pragma once
// One row of the quest log: a button of the label skin, 90 x one line,
// showing the quest's "name" text of "quests" 1 right of its left edge, at
// alpha 0.5 when the handler does not enable the quest (a completed one).
// The look is fixed when the row is made. A click reports onSelect(quest)
// whether enabled or not; hovering reports onHover(quest), leaving
// onHover(null). (The HUD's quest-log button is another class,
// _GUI.QuestButton.)

#include "controls/Button.hpp"
#include "mining/npc/Quest.hpp"
#include "orvexfl/TextSprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::ui {

class QuestButton : public controls::Button {
 public:
  RT_CLASS(QuestButton)

  static constexpr double WIDTH = 90;
  static constexpr double DISABLED_ALPHA = 0.5;

  // `handler` is an ItemHandler (the rows get one that reaches the log weakly).
  QuestButton(const rt::Ref<rt::Object>& handler, const rt::Ref<npc::Quest>& item, double x, double y);
  explicit QuestButton(rt::EmptyTag) {}

  rt::Ref<rt::Object> handler;
  rt::Ref<npc::Quest> item;
  rt::Ref<orvexfl::TextSprite> label;

  void onHover(bool hovered) override;
  bool onClick() override;
};

}  // namespace mining::ui
