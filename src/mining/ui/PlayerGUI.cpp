#include "mining/ui/PlayerGUI.hpp"

namespace mining::ui {

PlayerGUI::PlayerGUI(const rt::Ref<rt::Object>& p) : player(p) {}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerGUI, "com.tamsinvoll.mining.ui.PlayerGUI", mining::ui::GUI)
void mining::ui::PlayerGUI::__reflect(rt::ClassBuilder<PlayerGUI>& b) {
  b.ctor<rt::Ref<rt::Object>>().method("getPlayer", &PlayerGUI::getPlayer);
}
