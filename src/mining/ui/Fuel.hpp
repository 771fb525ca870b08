#pragma once
// The fuel gauge of any fuel holder (`IFuelable`): a caption (the text
// `name` of section "common") over a bar of the holder's fill ratio,
// redrawn whenever the holder dispatches "update_fuel".
//
// Interim: nothing is drawn. The gauge keeps its holder, width and name,
// its height `_height` (12), and the fill ratio it would show (`percent`,
// read again on every "update_fuel" while it lives, counted in `redraws`).

#include "controls/ProgressBar.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class Fuel : public platform::display::Sprite {
 public:
  RT_CLASS(Fuel)

  Fuel(const rt::Ref<rt::Object>& fuelable, double width, const rt::String& name);
  explicit Fuel(rt::EmptyTag) {}

  rt::Ref<rt::Object> fuelable;
  double width = 0;
  rt::String name;
  int32_t _height = 12;
  double percent = 0;
  int32_t redraws = 0;

  // Reads the fill ratio again.
  void redraw();

  // A 60 x 3 bar in the progress colour filled to `value`, framed by the
  // tile "bar_fuel" one pixel above and left of it.
  static rt::Ref<controls::ProgressBar> createFuelBar(double value);

 private:
  rt::Subscription updates_;
};

}  // namespace mining::ui
