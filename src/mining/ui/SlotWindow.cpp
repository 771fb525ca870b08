/*
 * Holds the two static helpers that slot windows share, a two-panel frame and a first-slot test;
 * neither keeps state.
 */
#include "mining/ui/SlotWindow.hpp"

#include <algorithm>

#include "mining/structure/Slot.hpp"
#include "mining/ui/Prompt.hpp"
#include "orvexfl/CompoundDrawable.hpp"
#include "platform/geom/Point.hpp"

namespace mining::ui {

// With base width 100 and width 150, the second panel is 51 wide, starts at 99 and so ends at 150.
rt::Ref<rt::Object> SlotWindow::panelFrame(double baseWidth, double width, double height) {
  auto frame = rt::make<orvexfl::CompoundDrawable>();
  frame->drawables->push(Prompt::frame(baseWidth, height));
  frame->points->push(rt::make<platform::geom::Point>(0, 0));
  frame->drawables->push(Prompt::frame(width - (baseWidth - 1), height));
  frame->points->push(rt::make<platform::geom::Point>(baseWidth - 1, 0));
  frame->width = std::max(baseWidth, width);
  frame->height = height;
  return frame;
}

bool SlotWindow::isFirstSlot(const rt::Ref<rt::Array<rt::Ref<structure::Slot>>>& slots, const rt::Dynamic& item) {
  // Compares identity, so another slot with equal content does not match.
  return slots && slots->length() > 0 && item.as<structure::Slot>().get() == slots->get(0).get();
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::SlotWindow, "com.tamsinvoll.mining.ui.SlotWindow", rt::Object)
void mining::ui::SlotWindow::__reflect(rt::ClassBuilder<SlotWindow>&) {}
