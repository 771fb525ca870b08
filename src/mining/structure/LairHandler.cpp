/*
 * Turns the events of a lair window's row into calls on the lair that the row itself carries.
 * Hovering changes only the window's details, while choosing passes the window and the running
 * game's player on to the lair.
 */
#include "mining/structure/LairHandler.hpp"

#include "mining/Main.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/structure/LairWindow.hpp"

namespace mining::structure::_Lair {

Handler::Handler(const rt::Ref<LairWindow>& w) : wnd(w) {}

bool Handler::isEnabled(const rt::Dynamic&) { return true; }

void Handler::onHover(const rt::Dynamic& row) {
  if (!wnd) return;
  rt::Dynamic shown;
  // The lair ignores the player argument, so null will do.
  if (auto holder = rt::as<Lair>(row.as<rt::Object>())) shown = rt::Dynamic(holder->getItem(rt::Dynamic()));
  wnd->details = shown;
}

void Handler::onSelect(const rt::Dynamic& row) {
  auto l = rt::as<Lair>(row.as<rt::Object>());
  if (!l) return;
  rt::Ref<mining::Main> app = mining::Main::running();
  // Without a running game the player is null.
  l->selectAnimal(rt::Dynamic(rt::Ref<rt::Object>(wnd)), app ? app->player : nullptr);
}

}  // namespace mining::structure::_Lair

RT_REGISTER(mining::structure::_Lair::Handler, "com.tamsinvoll.mining.structure._Lair.Handler", rt::Object)
void mining::structure::_Lair::Handler::__reflect(rt::ClassBuilder<Handler>& b) {
  using H = Handler;
  b.ctor<rt::Ref<LairWindow>>()
      .field("wnd", &H::wnd)
      .method("isEnabled", &H::isEnabled)
      .method("onHover", &H::onHover)
      .method("onSelect", &H::onSelect);
}
