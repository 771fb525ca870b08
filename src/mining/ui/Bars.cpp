/*
 * Places bars by shifting the older ones from where they stand, not by laying out the whole column
 * again. addBar and updateVisible therefore rely on being called once per change, and showIn keeps
 * to that by ignoring a request that leaves the visibility as it is. The order of the vector,
 * oldest first, decides which bars move.
 */
#include "mining/ui/Bars.hpp"

#include <cmath>

#include "orvexfl/Container.hpp"

namespace mining::ui {

Bars::Bars(const rt::Ref<rt::Object>& container) {
  if (auto* c = dynamic_cast<orvexfl::Container*>(container.get())) {
    const double h = c->getHeight();
    _y = std::isfinite(h) ? h - BOTTOM_MARGIN : 0;
  }
}

// A hidden bar shares the bottom row until it shows. With _y 192, bar A stands at 192 and a hidden
// B is added at 192 too; showing B through showIn lifts A to 183.
void Bars::addBar(const rt::Ref<platform::display::DisplayObject>& bar) {
  if (!bar) return;
  if (bar->get_visible())
    for (const auto& b : bars) b->set_y(b->get_y() - ROW);
  bar->set_y(_y);
  addChild(bar);
  bars.push_back(bar);
}

void Bars::updateVisible(const rt::Ref<platform::display::DisplayObject>& bar) {
  if (!bar) return;
  size_t index = bars.size();
  for (size_t i = 0; i < bars.size(); ++i)
    if (bars[i].get() == bar.get()) {
      index = i;
      break;
    }
  if (index == bars.size()) return;
  const double dy = bar->get_visible() ? -ROW : ROW;
  for (size_t i = 0; i < index; ++i) bars[i]->set_y(bars[i]->get_y() + dy);
}

void Bars::showIn(const rt::WeakRef<Bars>& column, const rt::Ref<platform::display::DisplayObject>& bar, bool show) {
  if (!bar || show == bar->get_visible()) return;
  bar->set_visible(show);
  if (rt::Ref<Bars> c = column.lock()) c->updateVisible(bar);
}

rt::Ref<platform::display::DisplayObject> Bars::getBar(int32_t i) const {
  return i >= 0 && i < numBars() ? bars[static_cast<size_t>(i)] : nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Bars, "com.tamsinvoll.mining.ui.Bars", platform::display::Sprite)
void mining::ui::Bars::__reflect(rt::ClassBuilder<Bars>& b) {
  using T = Bars;
  b.ctor<rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .field("_y", &T::_y)
      .method("addBar", &T::addBar)
      .method("updateVisible", &T::updateVisible)
      .method("numBars", &T::numBars)
      .method("getBar", &T::getBar);
}
