#pragma once
// The vertical scroll bar at the right edge of a scroll list: a track
// (child 0, made by the look) and a knob (child 1). With V the list's
// viewport height, C its content height and S its scroll offset, the knob is
// max(2V - C, the look's minimum) high and stands at (V - height) * S / (C - V),
// rounded half up; when the content fits (V >= C) the knob (always-visible
// looks) or the whole bar is hidden and the knob keeps its last height and
// place. setKnobPos maps a knob position back to a scroll offset; a knob
// with no travel (a viewport no taller than the knob) sits at 0 and keeps
// the list at the top.
//
// The bar stands right of the list's last column (x = cols * column pitch).
// It has no stage hooks of its own and lives with its list; the knob holds
// the pointer input.

#include "controls/scroll/ScrollKnob.hpp"
#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace controls {
class ScrollList;
}

namespace controls::scroll {

class ScrollUI;

class Scrollbar : public platform::display::Sprite {
 public:
  RT_CLASS(Scrollbar)

  explicit Scrollbar(const rt::Ref<ScrollList>& list);
  explicit Scrollbar(rt::EmptyTag) {}

  // The list is the bar's parent: held weakly.
  rt::WeakRef<ScrollList> list;
  rt::Ref<ScrollKnob> knob;

  // The shared look (a ScrollUI object); null until the first bar needs it.
  static rt::Ref<rt::Object> ui;
  // The shared look, made as a DefaultScrollUI when none is set.
  static ScrollUI& look();
  // look().getWidth(), for the lists and windows that size themselves by it.
  static double uiWidth();

  rt::Ref<ScrollList> get_list() const;
  rt::Ref<ScrollList> set_list(const rt::Ref<ScrollList>& v);

  // Recomputes visibility, knob height and knob position from the list.
  void update();
  // Puts the knob at y (bar coordinates, clamped to its travel) and scrolls the list to match.
  void setKnobPos(double y);
  // Rebuilds the track for the list's current viewport height.
  void updateHeight();

  // The list's viewport height, content height and scroll offset (0 without a list).
  double viewportHeight() const;
  double contentHeight() const;
  double scrollOffset() const;
};

}  // namespace controls::scroll
