#pragma once
// A column of HUD bars stacked upwards from a fixed bottom row. The newest
// bar takes the bottom row and older bars sit above it, one 9-pixel row
// each; a hidden bar keeps its place in the order but takes no row, and
// reopens its row when it shows again (the bar calls `updateVisible` right
// after its `visible` flag changed).
//
// The bottom row lies 8 pixels above the bottom of the container the column
// is made for (a display object with the Container face; without one the
// bottom row is at y 0). The column does not add itself to the container:
// its owner places it.

#include <cstdint>
#include <vector>

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::ui {

class Bars : public platform::display::Sprite {
 public:
  RT_CLASS(Bars)

  // Pixels between two rows.
  static constexpr int32_t ROW = 9;
  // Pixels between the bottom row and the container's bottom edge.
  static constexpr int32_t BOTTOM_MARGIN = 8;

  explicit Bars(const rt::Ref<rt::Object>& container = nullptr);
  explicit Bars(rt::EmptyTag) {}

  // Every bar added, oldest first, hidden ones included.
  std::vector<rt::Ref<platform::display::DisplayObject>> bars;
  // y of the bottom row in the column's own coordinates; fixed at construction.
  double _y = 0;

  // Adds `bar` as the new bottom bar: when it is visible, every bar already
  // in the column (hidden or not) moves up one row; the new bar takes the
  // bottom row, also when hidden.
  void addBar(const rt::Ref<platform::display::DisplayObject>& bar);
  // Moves the bars added before `bar` one row up (it is now visible) or down
  // (it is now hidden); `bar` itself and newer bars stay. A bar not in the
  // column changes nothing.
  void updateVisible(const rt::Ref<platform::display::DisplayObject>& bar);
  // What a self-hiding bar does: sets its visibility to `show` and, only
  // when that changed, lets its column (when it still exists) open or close
  // the row.
  static void showIn(const rt::WeakRef<Bars>& column, const rt::Ref<platform::display::DisplayObject>& bar,
                     bool show);

  const std::vector<rt::Ref<platform::display::DisplayObject>>& getBars() const { return bars; }
  int32_t numBars() const { return static_cast<int32_t>(bars.size()); }
  rt::Ref<platform::display::DisplayObject> getBar(int32_t i) const;
};

}  // namespace mining::ui
