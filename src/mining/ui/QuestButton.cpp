#include "mining/ui/QuestButton.hpp"

namespace mining::ui::_GUI {

QuestButton::QuestButton(const rt::Ref<rt::Object>& player, const rt::String& tile, const rt::Ref<rt::Function>& onClick,
                         const rt::String& key, double pos)
    : PlayerButton(tile, onClick, key, pos, 0.5), player(player) {}

}  // namespace mining::ui::_GUI

RT_REGISTER(mining::ui::_GUI::QuestButton, "com.tamsinvoll.mining.ui._GUI.QuestButton", mining::ui::PlayerButton)
void mining::ui::_GUI::QuestButton::__reflect(rt::ClassBuilder<QuestButton>& b) {
  using C = QuestButton;
  b.ctor<rt::Ref<rt::Object>, rt::String, rt::Ref<rt::Function>, rt::String, double>()
      .field("quests", &C::quests)
      .method("setQuests", &C::setQuests);
}
