#pragma once
// The row factory of option lists. An IntValue becomes a point row
// (_OptionRenderer.PointOption); any other entry becomes a plain label
// button 170 wide whose label is the entry's text in section "options" and
// whose click reports the entry to the handler. Rows are one default-font
// line high (rounded half up) and 170 wide.
//
// The handler (an ItemHandler, usually the window listing the rows) is held
// weakly: the window owns its renderer and, through the list, the rows.
//
// A point row is a StringButton: a right-aligned label in the first 80
// pixels, the value's icon under the label at x 0, and from x 84 a bar of
// `max` pips, 4 pixels each and 8 high: pips up to `min` in the look of
// points already held, up to the value in the look of points added, the
// rest empty. prevValue / nextValue ask the value for one less or one more
// (held within [min, max]), read the value back and redraw the bar when it
// changed; the answer tells whether it changed. `_setValue(n)` does the same
// for a count picked directly. Rows report the value's `label` to the
// handler's onSelect and onHover (null when the hover leaves).
//
// Kept small: the bar is drawn in flat colours and does not take pointer
// picks; other option kinds (check boxes, sliders, choices) are not made.

#include <cstdint>

#include "controls/ListItemRenderer.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/IntValue.hpp"
#include "mining/ui/StringButton.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class OptionRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(OptionRenderer)

  static constexpr double WIDTH = 170;

  explicit OptionRenderer(const rt::Ref<rt::Object>& handler);
  explicit OptionRenderer(rt::EmptyTag) {}

  rt::Ref<rt::Object> get_handler() const { return handler_.lock(); }

  rt::Ref<platform::display::DisplayObject> create(const rt::Dynamic& data, double x, double y) override;
  void update(const rt::Ref<platform::display::DisplayObject>& row, const rt::Dynamic& data) override;
  double getWidth() override;
  double getHeight(const rt::Dynamic& data) override;

  // Puts `icon` (or nothing) under the button's label text, at x 0.
  static void addIcon(const rt::Ref<StringButton>& button, const rt::Ref<platform::display::DisplayObject>& icon);
  // The row height: the default font's line height rounded half up.
  static double rowHeight();

 private:
  rt::WeakRef<rt::Object> handler_;
};

namespace _OptionRenderer {

class PointOption : public StringButton, public AdjustOption {
 public:
  RT_CLASS(PointOption)

  static constexpr int32_t HELD_COLOR = 0x8c7a52;
  static constexpr int32_t ADDED_COLOR = 0xe2ba20;
  static constexpr int32_t EMPTY_COLOR = 0x3a3a48;

  PointOption(const rt::Ref<rt::Object>& handler, const rt::Ref<IntValue>& value, double x, double y);
  explicit PointOption(rt::EmptyTag e) : StringButton(e) {}

  // The pip bar.
  rt::Ref<platform::display::Sprite> points;
  rt::Ref<IntValue> value;
  // The count the bar shows.
  int32_t shown = -1;

  bool prevValue() override;
  bool nextValue() override;
  void _setValue(int32_t count);
  // Redraws the bar for `count`.
  void drawPoints(int32_t count);

 private:
  bool step(int32_t wanted);
};

}  // namespace _OptionRenderer

}  // namespace mining::ui
