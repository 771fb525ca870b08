#include "mining/ui/Bars.hpp"

namespace mining::ui {

Bars::Bars(const rt::Ref<rt::Object>&) {}

void Bars::addBar(const rt::Ref<platform::display::DisplayObject>& bar) {
  if (!bar) return;
  if (bar->get_visible())
    for (const auto& b : stack_) b->set_y(b->get_y() - ROW);
  bar->set_y(0);
  stack_.push_back(bar);
  addChild(bar);
}

void Bars::updateVisible(const rt::Ref<platform::display::DisplayObject>& bar) {
  const double dy = bar && bar->get_visible() ? -ROW : ROW;
  for (const auto& b : stack_) {
    if (b.get() == bar.get()) return;
    b->set_y(b->get_y() + dy);
  }
}

rt::Ref<platform::display::DisplayObject> Bars::getBar(int32_t i) const {
  return i >= 0 && i < numBars() ? stack_[static_cast<size_t>(i)] : nullptr;
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::Bars, "com.tamsinvoll.mining.ui.Bars", platform::display::Sprite)
void mining::ui::Bars::__reflect(rt::ClassBuilder<Bars>& b) {
  using T = Bars;
  b.ctor<rt::Ref<rt::Object>>(rt::opt(rt::Ref<rt::Object>()))
      .method("addBar", &T::addBar)
      .method("updateVisible", &T::updateVisible)
      .method("numBars", &T::numBars)
      .method("getBar", &T::getBar);
}
