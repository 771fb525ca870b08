#include "mining/ui/Hotkey.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui {

double Hotkey::slotX(int32_t i) {
  double x = 152 + 22 * (i % 4);
  if (Main::TOUCHSCREEN) x -= tiles::Tile::SIZE + 66;
  return x;
}

double Hotkey::slotY(int32_t i, double baseY) { return i >= 4 ? baseY - 16 : baseY; }

namespace {

rt::Ref<rt::Function> clickOf(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick) {
  if (onClick) return onClick;
  rt::WeakRef<rt::Object> who(player);
  return rt::fn([who, i]() {
    if (rt::Ref<Player> p = rt::as<Player>(who.lock())) p->useHotkey(i);
  });
}

}  // namespace

Hotkey::Hotkey(const rt::Ref<rt::Object>& player, int32_t i, const rt::Ref<rt::Function>& onClick, bool count)
    : ItemButton(player, rt::String("hotkey" + std::to_string(i + 1)), clickOf(player, i, onClick), count),
      hotkey(i) {
  set_x(slotX(i));
  set_y(slotY(i, get_y()));
  if (rt::Ref<Player> p = rt::as<Player>(player))
    if (rt::Ref<rt::Array<rt::Ref<item::Item>>> items = p->getHotkey(i))
      if (items->length() > 0) setItem(items->get(0));
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Hotkey, "com.tamsinvoll.mining.ui.Hotkey", mining::ui::ItemButton)
void mining::ui::Hotkey::__reflect(rt::ClassBuilder<Hotkey>& b) {
  using C = Hotkey;
  b.ctor<rt::Ref<rt::Object>, int32_t, rt::Ref<rt::Function>, bool>(rt::opt(rt::Ref<rt::Function>()), rt::opt(true))
      .field("hotkey", &C::hotkey)
      .staticMethod("slotX", &C::slotX);
}
