#pragma once
// A whole-number count shown as a bar of pips, 4 pixels wide and 8 high,
// `max` of them, with which the player picks a count by pointer: the bar of
// the point rows (_OptionRenderer.PointOption; the skill points of the skill
// window).
//
// Three looks from "data/ui/points.png" (three 8-pixel rows stacked): the
// pips up to `start` (points already held, which cannot be taken back) in
// row 1, the pips from `start` up to the count shown in row 2 (points added)
// and the rest up to `max` in row 0 (empty). Each look is one child sprite
// (layers 0, 1 and 2) filled with a repeating bitmap fill; the run that ends
// at `max` is one pixel wider, so the bar is 4 * max + 1 pixels wide.
//
// The bar never decides the count: it reports each picked count to its
// owner through `updateValue`, in range or not, and shows what the owner
// then hands to setValue. A press on pip n (lx in (4(n-1), 4n]) reports n,
// lx 0 reports 0, and a press on the last filled pip reports one less (takes
// it back); a press outside [0, 4 max) x [0, 8) is left for other listeners.
// While a press is held, drags report ceil(lx / 4) unchecked (the owner
// clamps) and the controller's "tap", "press" and "release" are swallowed so
// the window beneath does not act; the release ends the hold.
//
// Touch listeners are registered on the touch adapter while the bar is on
// the stage, at priority window_ct + 1 read when it joins, so they run before
// the window's own. A bar whose own `visible` flag is clear ignores presses,
// drags and releases; hiding a bar while it is pressed ends the press and
// its hold on the controller at once (otherwise the hidden bar would swallow
// all navigation until it left the stage). One shared point (`point`)
// carries every pointer conversion; layers are redrawn only when the count
// shown changes.

#include <cstdint>
#include <vector>

#include "lerp/LerpSprite.hpp"
#include "orvexfl/events/TEvent.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::ui {

class Points : public lerps::LerpSprite {
 public:
  RT_CLASS(Points)

  static constexpr const char* IMAGE = "data/ui/points.png";
  static constexpr double PIP_WIDTH = 4;
  static constexpr double HEIGHT = 8;

  // (start, max, value shown at once, callback of the picked counts).
  Points(int32_t start, int32_t max, int32_t value, const rt::Ref<rt::Function>& updateValue);
  explicit Points(rt::EmptyTag) {}

  // The count shown; -1 until the constructor's setValue draws.
  int32_t current = -1;
  int32_t start = 0;
  int32_t max = 0;
  rt::Ref<platform::display::BitmapData> bitmap;
  rt::Ref<rt::Function> updateValue;
  // A press that began on the bar is held.
  bool pressed = false;

  static rt::Ref<platform::geom::Point> point;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void down(const rt::Ref<orvexfl::events::TEvent>& event);
  void move(const rt::Ref<orvexfl::events::TEvent>& event);
  void up(const rt::Ref<orvexfl::events::TEvent>& event);
  // A controller event during a press: stopped.
  void modal(const rt::Ref<rt::Event>& event);
  // Redraws one layer for the counts [from, to).
  void draw(int32_t layer, int32_t from, int32_t to);
  // Shows `count`; nothing when it is already shown.
  void setValue(int32_t count);

  bool set_visible(bool v) override;

 private:
  // Converts the event's stage position into the shared point, in bar coordinates.
  void toLocal(const rt::Ref<orvexfl::events::TEvent>& event);
  void report(int32_t count);
  void hold(bool on);
  std::vector<rt::Subscription> touch_;
  std::vector<rt::Subscription> modal_;
};

}  // namespace mining::ui
