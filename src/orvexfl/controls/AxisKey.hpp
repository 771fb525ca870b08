#pragma once
// A binding to one direction of one gamepad axis (0 left stick x, 1 left
// stick y, 2 right stick x, 3 right stick y, 4 left trigger, 5 right
// trigger). setAxis derives the glyph cell of the stick or trigger and `dir`:
// +1 / -1 along a horizontal stick axis, +2 / -2 along a vertical one, 0 for
// a trigger (and for an unknown axis, which shows the plain cap (3, 0)).
// Drawn as that cell with the arrow of cell (2, 4) over it (rotation 0 for
// +1, pi for -1, -pi/2 for +2, pi/2 for -2; none for 0). Equal to an AxisKey
// of the same axis and dir; hash axis + 100. save writes one byte,
// axis x 2 plus 1 when dir >= 0; load reads it back through setAxis.

#include <cstdint>

#include "orvexfl/controls/AbstractKey.hpp"

namespace orvexfl::bindings {

class AxisKey : public AbstractKey {
 public:
  RT_CLASS(AxisKey)

  AxisKey(int32_t axis, bool positive);
  explicit AxisKey(rt::EmptyTag) {}

  int32_t axis = 0;
  int32_t key_x = 3;
  int32_t key_y = 0;
  int32_t dir = 0;

  void setAxis(int32_t axis, bool positive);

  int32_t getKeyX() override { return key_x; }
  int32_t getKeyY() override { return key_y; }
  void draw(const rt::Ref<TileLayer>& layer, double x, double y) override;
  void save(const rt::Ref<rt::io::Output>& out) override;
  void load(const rt::Ref<rt::io::Input>& in) override;
  int32_t hashCode() override { return axis + 100; }
  bool equals(const rt::Dynamic& other) override;
};

}  // namespace orvexfl::bindings
