/*
 * Builds a quest row as a skinned button with a text label on it and passes pointer events on to a
 * handler. The handler is kept as a plain object and reached through ItemHandler's static helpers:
 * asked once, during construction, whether the quest is enabled, and later told of hovers and
 * clicks.
 */
#include "mining/ui/QuestButton.hpp"

#include "controls/ItemHandler.hpp"
#include "mining/ui/LabelFactory.hpp"
#include "mining/ui/QuestItemRenderer.hpp"
#include "orvex/text/CharacterPlacer.hpp"
#include "orvexfl/ButtonFactory.hpp"

namespace mining::ui {

QuestButton::QuestButton(const rt::Ref<rt::Object>& handler, const rt::Ref<npc::Quest>& item, double x, double y)
    : controls::Button(x, y, LabelFactory::skin().createBG(WIDTH, QuestItemRenderer::rowHeight()),
                       LabelFactory::skin().createHover(WIDTH, QuestItemRenderer::rowHeight())),
      handler(handler),
      item(item) {
  // A null quest gives the label a null text source instead of being dereferenced.
  label = rt::make<orvexfl::TextSprite>(item ? item->getText(rt::String("name"), rt::String("quests")) : nullptr,
                                        rt::make<orvex::text::CharacterPlacer>(0, 0), 0, 1.0, nullptr);
  label->set_x(1);
  // A row without a handler is dimmed as well, since there is nobody to ask.
  if (!handler || !controls::ItemHandler::isEnabledOf(handler, rt::Dynamic(item))) label->set_alpha(DISABLED_ALPHA);
  addChild(label);
}

void QuestButton::onHover(bool hovered) {
  controls::Button::onHover(hovered);
  // Leaving sends an empty Dynamic, so a receiver must expect a hover that carries no quest.
  if (handler) controls::ItemHandler::hoverOf(handler, hovered ? rt::Dynamic(item) : rt::Dynamic());
}

bool QuestButton::onClick() {
  if (handler) controls::ItemHandler::selectOf(handler, rt::Dynamic(item));
  return true;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::QuestButton, "com.tamsinvoll.mining.ui.QuestButton", controls::Button)
void mining::ui::QuestButton::__reflect(rt::ClassBuilder<QuestButton>& b) {
  using B = QuestButton;
  b.ctor<rt::Ref<rt::Object>, rt::Ref<mining::npc::Quest>, double, double>()
      .field("handler", &B::handler)
      .field("item", &B::item)
      .field("label", &B::label)
      .method("onHover", &B::onHover)
      .method("onClick", &B::onClick);
}
