#pragma once
// A two-state button drawn with the label skin: a white box with a black
// outline, the default font's line height square, at the button's left, a
// black tick inside it (inset 2) while checked, and the label, left-aligned,
// starting 4 pixels right of the box. Each click toggles it; the state is the mark's
// visibility. No event is sent on a change: owners read isChecked.
//
// Made with rt::create (the base button asks getTextAlign while it builds
// the label).

#include "controls/Button.hpp"
#include "platform/display/DisplayObject.hpp"

namespace mining::ui {

class Checkbox : public controls::Button {
 public:
  RT_CLASS(Checkbox)

  Checkbox() = default;
  explicit Checkbox(rt::EmptyTag) {}
  // (x, y, label text, width = -1 (40), checked = false).
  void construct(double x, double y, const rt::Ref<rt::Object>& label, double width = -1, bool checked = false);

  rt::Ref<platform::display::DisplayObject> check;

  // The tick of a box whose inside is `size` pixels square.
  static rt::Ref<platform::display::DisplayObject> tick(double size);

  bool isChecked();
  bool onClick() override;
  int32_t getTextAlign() override { return 0; }
};

}  // namespace mining::ui
