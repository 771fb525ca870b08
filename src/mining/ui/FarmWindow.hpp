#pragma once
// The farm and pen window over any holder of growth slots (a farm, a pen or
// a planted crop): one row per product (`CompositeFarmItems`, made when the
// window opens and taken down when it closes), collecting a row or all of
// them, and, while it is open in a paused single-player world, the ticks of
// the farm in whole time units.
//
// Interim: a recording stand-in. Nothing is drawn (no rows, slot list or
// background: `bg` stays null); the window keeps its player, farm and layer,
// builds its rows at once and answers `collect` (one row), `collectAll`,
// `step` (a frame's delta, the fraction carried, passed to the farm's
// `handleTick`; 0 while a session runs) and `close` (the rows taken down,
// off its parent, `onClose` once). While a test has set `opened`, every
// window made is appended there.

#include "mining/item/CompositeFarmItems.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class FarmWindow : public platform::display::Sprite {
 public:
  RT_CLASS(FarmWindow)

  FarmWindow(const rt::Dynamic& player, const rt::Dynamic& farm, const rt::Dynamic& layer);
  explicit FarmWindow(rt::EmptyTag) {}

  rt::Dynamic player;
  // The farm, pen or crop (a FarmBaseInterface).
  rt::Dynamic farm;
  rt::Dynamic layer;
  // The background drawable (none in the stand-in).
  rt::Ref<rt::Object> bg;
  // The rows, while the window is open.
  rt::Ref<item::CompositeFarmItems> items;
  // Time below one unit carried to the next step.
  double partial = 0;
  bool closed = false;
  rt::Ref<rt::Function> onClose;

  // Collects one row into the player's storehouse; answers the count.
  int32_t collect(int32_t row);
  // Every row without its own feedback; the warning once when nothing was
  // ripe. Answers the count.
  int32_t collectAll();
  // A frame of the open window: whole units (fraction carried) to the
  // farm's handleTick, 0 while a session runs.
  void step(double delta);
  void close();

  static rt::Ref<rt::Array<rt::Ref<FarmWindow>>> opened;
};

}  // namespace mining::ui
