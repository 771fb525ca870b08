#include "mining/ui/PlayerGUI.hpp"

#include "controls/CEvent.hpp"
#include "controls/Controller.hpp"
#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/BoundMethod.hpp"
#include "runtime/Std.hpp"

namespace mining::ui {

PlayerGUI::PlayerGUI(const rt::Ref<rt::Object>& p) : player(p) {}

void PlayerGUI::init() {
  GUI::init();
  fillEmptyHotkeys();
  if (controls::Controller::instance)
    tap_ = rt::Subscription(controls::Controller::instance, controls::Controller::TAP, rt::self(this, &PlayerGUI::onTap));
}

void PlayerGUI::destroy() {
  tap_.clear();
  GUI::destroy();
}

bool PlayerGUI::useHotkey(int32_t i) {
  rt::Ref<Player> p = rt::as<Player>(player.lock());
  if (!p || i < 0 || i >= HOTKEYS) return false;
  return p->useHotkey(i).toBool();
}

void PlayerGUI::onTap(const rt::Ref<rt::Event>& e) {
  auto ce = rt::as<controls::CEvent>(e);
  if (!ce || ce->key.isNull()) return;
  const std::string_view key = ce->key.view();
  if (key.size() < 7 || key.substr(0, 6) != "hotkey") return;
  const int32_t n = key[6] - '0';
  if (key.size() == 7 && n >= 1 && n <= HOTKEYS) useHotkey(n - 1);
}

void PlayerGUI::fillEmptyHotkeys() {
  rt::Ref<Player> p = rt::as<Player>(player.lock());
  if (!p || !p->inventory || !p->inventory->items) return;
  if (p->hotkeys)
    for (int32_t i = 0; i < p->hotkeys->length(); ++i)
      if (!p->hotkeys->get(i).isNull()) return;
  int32_t slot = 0;
  for (const rt::String& key : p->inventory->items->keys()) {
    if (slot >= HOTKEYS) break;
    rt::Ref<item::ItemData> stack = p->inventory->items->get(key);
    rt::Ref<item::ItemInfo> def = stack ? stack->item : nullptr;
    if (!def || !def->hasAction(p, 0)) continue;
    p->setHotkey(slot++, def->asItem(0, rt::String()));
  }
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::PlayerGUI, "com.tamsinvoll.mining.ui.PlayerGUI", mining::ui::GUI)
void mining::ui::PlayerGUI::__reflect(rt::ClassBuilder<PlayerGUI>& b) {
  using C = PlayerGUI;
  b.ctor<rt::Ref<rt::Object>>()
      .method("getPlayer", &C::getPlayer)
      .method("useHotkey", &C::useHotkey)
      .method("fillEmptyHotkeys", &C::fillEmptyHotkeys)
      .field("clock", &C::clock)
      .method("setClock", &C::setClock);
}
