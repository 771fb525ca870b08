/*
 * Shows one attack's remaining cooldown by polling the vehicle renderer every frame. Stage events
 * drive it: being added calls `init`, which registers with the frame hub, and being removed calls
 * `destroy`, which leaves it. `registered_` keeps the two balanced, and `enter_frame` does the
 * drawing.
 */
#include "mining/ui/VehicleGUIValueBar.hpp"

#include <algorithm>

#include "mining/Main.hpp"
#include "mining/world/vehicle/VehicleRenderer.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "tiles/Tile.hpp"

namespace mining::ui::_VehicleGUI {

namespace {
const rt::Atom kAddedToStage("addedToStage"), kRemovedFromStage("removedFromStage");
}  // namespace

ValueBar::ValueBar(const rt::Ref<world::vehicle::VehicleRenderer>& v, int32_t a, int32_t m)
    : controls::ProgressBar(tiles::Tile::SIZE, 1, mining::Main::PROGRESS_COL, 0, false), vehicle(v), attack(a), max(m) {
  set_visible(max > 0 && cooldown() > 0);
  addEventListener(kAddedToStage, rt::self(this, &ValueBar::init));
  addEventListener(kRemovedFromStage, rt::self(this, &ValueBar::destroy));
}

double ValueBar::cooldown() const {
  rt::Ref<world::vehicle::VehicleRenderer> r = vehicle.lock();
  // A renderer that no longer exists reads as 0, which hides the bar.
  return r ? r->getCooldown(attack) : 0;
}

void ValueBar::init(const rt::Ref<rt::Event>&) {
  // Leaving first keeps a repeated `init` from registering the bar twice.
  destroy();
  orvexfl::OrvexFL::addEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  registered_ = true;
  // Draws at once instead of showing an old fill until the next frame.
  enter_frame(0);
}

void ValueBar::destroy(const rt::Ref<rt::Event>&) {
  if (!registered_) return;
  orvexfl::OrvexFL::removeEnterFrame(static_cast<orvexfl::EnterFrameHandler*>(this));
  registered_ = false;
}

void ValueBar::enter_frame(double) {
  // Without a length the cooldown cannot be shown: hidden, fill untouched.
  if (max <= 0) {
    set_visible(false);
    return;
  }
  // The cap keeps the fill from going negative: with `max` 8, a cooldown of 2 fills 0.75, and 10
  // counts as 8 and fills 0.
  const double cd = std::min(cooldown(), static_cast<double>(max));
  setProgress((max - cd) / max);
  set_visible(cd > 0);
}

}  // namespace mining::ui::_VehicleGUI

RT_REGISTER(mining::ui::_VehicleGUI::ValueBar, "com.tamsinvoll.mining.ui._VehicleGUI.ValueBar", controls::ProgressBar)
void mining::ui::_VehicleGUI::ValueBar::__reflect(rt::ClassBuilder<ValueBar>& b) {
  using T = ValueBar;
  b.ctor<rt::Ref<mining::world::vehicle::VehicleRenderer>, int32_t, int32_t>()
      .implements(orvexfl::EnterFrameHandler::__staticClass())
      .property("vehicle", &T::get_vehicle, nullptr)
      .field("attack", &T::attack)
      .field("max", &T::max)
      .method("init", &T::init, rt::opt(nullptr))
      .method("destroy", &T::destroy, rt::opt(nullptr))
      .method("enter_frame", &T::enter_frame, rt::opt(0.0));
}
