#include "mining/ui/SmeltWindow.hpp"

#include "mining/Main.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "platform/display/DisplayObjectContainer.hpp"

namespace mining::ui {

rt::Ref<rt::Array<rt::Ref<SmeltWindow>>> SmeltWindow::shown;

SmeltWindow::SmeltWindow(const rt::Dynamic& inv, const rt::Dynamic& t, const rt::Dynamic& q, const rt::Dynamic& l,
                         bool coins, const rt::Dynamic& x, const rt::Dynamic& s, const rt::Dynamic& items, double pa,
                         double pb, const rt::Dynamic& name, const rt::Dynamic& p)
    : inventory(inv),
      title(t),
      queue(q),
      layer(l),
      coinFlag(coins),
      xml(x),
      station(s),
      listItems(items),
      a(pa),
      b(pb),
      fuelName(name),
      player(p) {
  if (shown) shown->push(rt::Ref<SmeltWindow>(this));
}

void SmeltWindow::close() {
  if (auto parent = get_parent()) parent->removeChild(rt::Ref<platform::display::DisplayObject>(this));
  rt::Ref<rt::Function> done = onClose;
  onClose = nullptr;
  if (done) done->call({});
}

void SmeltWindow::step(double delta) {
  // Only a single-player world that the open windows pause: elsewhere the
  // station's area ticks it.
  if (!mining::Main::isPaused()) return;
  if (auto q = queue.as<item::SmeltQueue>()) q->handleTick(delta);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SmeltWindow, "com.tamsinvoll.mining.ui.SmeltWindow", platform::display::Sprite)
void mining::ui::SmeltWindow::__reflect(rt::ClassBuilder<mining::ui::SmeltWindow>& b) {
  using T = mining::ui::SmeltWindow;
  b.ctor<rt::Dynamic, rt::Dynamic, rt::Dynamic, rt::Dynamic, bool, rt::Dynamic, rt::Dynamic, rt::Dynamic, double, double,
         rt::Dynamic, rt::Dynamic>(rt::opt(0.5), rt::opt(0.5), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()))
      .field("inventory", &T::inventory)
      .field("title", &T::title)
      .field("queue", &T::queue)
      .field("layer", &T::layer)
      .field("coinFlag", &T::coinFlag)
      .field("xml", &T::xml)
      .field("station", &T::station)
      .field("listItems", &T::listItems)
      .field("a", &T::a)
      .field("b", &T::b)
      .field("fuelName", &T::fuelName)
      .field("player", &T::player)
      .field("multiplierLabel", &T::multiplierLabel)
      .field("onClose", &T::onClose)
      .method("setMultiplierLabel", &T::setMultiplierLabel)
      .method("close", &T::close)
      .method("step", &T::step)
      .staticField("shown", &T::shown);
}
