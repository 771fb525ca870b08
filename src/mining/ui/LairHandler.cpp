/*
 * Connects the animal row of a lair window to the lair: hovering fills the details pane and
 * choosing hands the window and player to the lair. The row's value is the lair itself, so both
 * paths first cast it back, and the window is looked up anew on each call because it may be gone.
 */
#include "mining/ui/LairHandler.hpp"

#include <cmath>

#include "mining/Main.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/structure/Lair.hpp"
#include "mining/ui/CraftingList.hpp"
#include "mining/ui/LairWindow.hpp"
#include "mining/ui/details/RecipeDetails.hpp"

namespace mining::ui::_Lair {

Handler::Handler(const rt::Ref<LairWindow>& w) : wnd_(w) {}
Handler::Handler() = default;
Handler::~Handler() = default;

rt::Ref<LairWindow> Handler::get_wnd() const { return wnd_.lock(); }
void Handler::set_wnd(const rt::Ref<LairWindow>& w) { wnd_ = w; }

// The row can be chosen even when the lair is empty; what a choice then means is left to
// selectAnimal.
bool Handler::isEnabled(const rt::Dynamic&) { return true; }

void Handler::onHover(const rt::Dynamic& row) {
  rt::Ref<LairWindow> w = wnd_.lock();
  if (!w || !w->details) return;
  rt::Ref<item::Item> shown;
  if (auto holder = rt::as<structure::Lair>(row.as<rt::Object>())) shown = holder->getItem(rt::Dynamic());
  // The pane is filled before it is placed, as its height depends on the content: a viewport of
  // 192 and a height of 100 give floor(50.5) = 50. A null item is passed on for an empty lair.
  w->details->setInfo(rt::Dynamic(shown), nullptr);
  // Centred on the window, as a hovered recipe is.
  if (w->list) w->details->set_y(std::floor((w->list->viewportHeight + 8 - w->details->_height) * 0.5 + 0.5));
}

void Handler::onSelect(const rt::Dynamic& row) {
  auto l = rt::as<structure::Lair>(row.as<rt::Object>());
  if (!l) return;
  rt::Ref<mining::Main> app = mining::Main::running();
  // With no running game the player passed is null, and a closed window likewise.
  l->selectAnimal(rt::Dynamic(rt::Ref<rt::Object>(wnd_.lock())), app ? app->player : nullptr);
}

}  // namespace mining::ui::_Lair

RT_REGISTER(mining::ui::_Lair::Handler, "com.tamsinvoll.mining.structure._Lair.Handler", rt::Object)
void mining::ui::_Lair::Handler::__reflect(rt::ClassBuilder<Handler>& b) {
  using H = Handler;
  b.ctor<rt::Ref<LairWindow>>()
      .property("wnd", &H::get_wnd, &H::set_wnd)
      .method("isEnabled", &H::isEnabled)
      .method("onHover", &H::onHover)
      .method("onSelect", &H::onSelect);
}
