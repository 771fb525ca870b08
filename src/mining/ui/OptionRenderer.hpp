#pragma once
// The row renderer of every options list (the options menu, the gameplay
// and interface lists, the appearance window, the skill window). The row
// follows the class of the entry, first match winning:
//   IntValue   -> _OptionRenderer.PointOption (label, Points bar)
//   FloatValue -> _OptionRenderer.SliderOption (label, Slider)
//   OptionValue-> ChoiceOption (label, choice text between "<" and ">")
//   BoolValue  -> _OptionRenderer.CheckboxOption (check box, label)
//   otherwise  -> a plain StringButton 170 wide, centred, labelled with the
//                 entry's text in section "options", reporting the entry's
//                 text to onSelect (the menus' command entries).
// Every row is a StringButton reporting the value's `id` to the handler's
// onSelect / onHover (null when the hover leaves); rows never write
// settings: every change goes through the value's setter, and every row
// shows what the value's getter reads back afterwards.
//
// Rows are 170 wide and h high, h the default font's line height rounded
// half up, or the height the renderer was made with (a menu that would
// overflow its screen at a full line a row asks for lower rows). Slider, point and choice rows have a right-aligned label in the
// first 80 pixels and their control from x 84 to 170; they implement
// AdjustOption (left / right on the selected row steps it). Check-box rows:
// a B x B white box at (1, 1), B = h - 3, a (B-4) square check at (3, 3)
// shown while the value is true, the label left-aligned from B + 4, 166 - B
// wide; a click toggles and tells the handler nothing.
//
// Slider steps are 1/16, clamped to [0, 1]; point steps are one, clamped
// into [start, max]. The value's icon (getIcon) lies under the label at
// x 0 (addIcon); a point row halves an icon taller than the row until it
// fits and centres it on the row.
//
// The handler (an ItemHandler, usually the window listing the rows) is held
// weakly: the window owns its renderer and, through the list, the rows.

#include <cstdint>

#include "controls/ListItemRenderer.hpp"
#include "controls/Slider.hpp"
#include "mining/ui/AdjustOption.hpp"
#include "mining/ui/BoolValue.hpp"
#include "mining/ui/FloatValue.hpp"
#include "mining/ui/IntValue.hpp"
#include "mining/ui/Points.hpp"
#include "mining/ui/StringButton.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class OptionRenderer : public rt::Object, public controls::ListItemRenderer {
 public:
  RT_CLASS(OptionRenderer)

  static constexpr double WIDTH = 170;
  static constexpr double LABEL_WIDTH = 80;
  static constexpr double CONTROL_X = 84;
  static constexpr double CONTROL_WIDTH = 86;
  static constexpr double SLIDER_STEP = 0.0625;

  // `height` 0 (or less) gives rows of rowHeight().
  explicit OptionRenderer(const rt::Ref<rt::Object>& handler, double height = 0);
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
  // `h` when it is above 0, else rowHeight(): the rows' own height argument.
  static double heightOr(double h) { return h > 0 ? h : rowHeight(); }

  // How a list window of `rows` option rows with a title tab (the 16-pixel
  // panel of InventoryWindow::addLabel, rising 15 pixels above the window)
  // fits `container`'s height when placed at `yAlign` of the free space
  // plus `offsetY`. When it fits with rows of rowHeight(), the row height
  // is 0 (the default) and the offset `offsetY`. Otherwise (twelve rows of
  // a 12-pixel font do not fit 144 pixels) the rows are as high as still
  // fits, at least rowHeight() - 3 so that the labels' ink stays in its
  // row, and the offset moves the window down as far as the tab needs but
  // no further than keeps the last row on screen.
  struct Fit {
    double rowHeight;
    int32_t offsetY;
  };
  static Fit fit(const rt::Ref<rt::Object>& container, int32_t rows, double yAlign, int32_t offsetY);

 private:
  rt::WeakRef<rt::Object> handler_;
  double height_ = 0;
};

namespace _OptionRenderer {

class CheckboxOption : public StringButton {
 public:
  RT_CLASS(CheckboxOption)

  CheckboxOption(const rt::Ref<rt::Object>& handler, const rt::Ref<BoolValue>& value, double x, double y,
                 double h = 0);
  explicit CheckboxOption(rt::EmptyTag e) : StringButton(e) {}

  rt::Ref<BoolValue> value;
  // The check square, shown while the value is true.
  rt::Ref<platform::display::DisplayObject> check;

  // Toggles the value and shows what it holds afterwards; the handler is not told.
  bool onClick() override;
};

class SliderOption : public StringButton, public AdjustOption {
 public:
  RT_CLASS(SliderOption)

  SliderOption(const rt::Ref<rt::Object>& handler, const rt::Ref<FloatValue>& value, double x, double y,
               double h = 0);
  explicit SliderOption(rt::EmptyTag e) : StringButton(e) {}

  rt::Ref<controls::Slider> slider;
  rt::Ref<FloatValue> value;

  bool prevValue() override;
  bool nextValue() override;
  // The slider's "value_changed": its value goes to the FloatValue.
  void updateValue(const rt::Ref<rt::Event>& event);

 private:
  bool step(double delta);
};

class PointOption : public StringButton, public AdjustOption {
 public:
  RT_CLASS(PointOption)

  PointOption(const rt::Ref<rt::Object>& handler, const rt::Ref<IntValue>& value, double x, double y,
              double h = 0);
  explicit PointOption(rt::EmptyTag e) : StringButton(e) {}

  rt::Ref<Points> points;
  rt::Ref<IntValue> value;

  bool prevValue() override;
  bool nextValue() override;
  // The bar's callback: a count picked by pointer.
  void _setValue(int32_t count);

 private:
  bool pick(int32_t count);
};

}  // namespace _OptionRenderer

}  // namespace mining::ui
