#pragma once
// The processing window of a station's queue: the recipes it can queue
// (with the definition's "listItem" rows), the waiting, current and
// finished units, the fuel gauge and, for stations that show one, the
// multiplier label. While it is open in a paused single-player world its
// frame step advances the queue.
//
// Interim: a recording stand-in. Nothing is drawn; the window keeps what
// it was opened with and the multiplier label's text (`multiplierLabel`,
// set by the station), answers `close` (off the parent, then `onClose`
// once) and `step(delta)`, the frame step (the queue's `handleTick` while
// the world is paused by open windows in a single-player game). While a
// test has set `shown`, every window made is appended there.

#include "platform/display/Sprite.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"

namespace mining::ui {

class SmeltWindow : public platform::display::Sprite {
 public:
  RT_CLASS(SmeltWindow)

  SmeltWindow(const rt::Dynamic& inventory, const rt::Dynamic& title, const rt::Dynamic& queue,
              const rt::Dynamic& layer, bool coinFlag, const rt::Dynamic& xml, const rt::Dynamic& station,
              const rt::Dynamic& listItems, double a, double b, const rt::Dynamic& fuelName,
              const rt::Dynamic& player);
  explicit SmeltWindow(rt::EmptyTag) {}

  rt::Dynamic inventory;
  rt::Dynamic title;
  rt::Dynamic queue;
  rt::Dynamic layer;
  bool coinFlag = false;
  rt::Dynamic xml;
  rt::Dynamic station;
  rt::Dynamic listItems;
  double a = 0.5;
  double b = 0.5;
  rt::Dynamic fuelName;
  rt::Dynamic player;
  // The label beside the fuel gauge (text and value), null without one.
  rt::String multiplierLabel;
  rt::Ref<rt::Function> onClose;

  void setMultiplierLabel(const rt::String& text) { multiplierLabel = text; }
  // Off the parent, then onClose (taken and cleared first).
  void close();
  // The frame step: advances the queue while the open window pauses a
  // single-player world.
  void step(double delta);

  static rt::Ref<rt::Array<rt::Ref<SmeltWindow>>> shown;
};

}  // namespace mining::ui
