/*
 * Turns an axis number and a direction into a glyph cell, an arrow code and one stored byte. The
 * constructor and load both go through setAxis, which sets the axis and everything derived from it
 * together; draw, save and equals then rely on those fields agreeing.
 */
#include "orvexfl/controls/AxisKey.hpp"

#include <numbers>

#include "runtime/Throw.hpp"

namespace orvexfl::bindings {

AxisKey::AxisKey(int32_t axis, bool positive) { setAxis(axis, positive); }

void AxisKey::setAxis(int32_t a, bool positive) {
  axis = a;
  const int32_t sign = positive ? 1 : -1;
  // The size of dir tells horizontal (1) from vertical (2) and its sign gives the direction:
  // setAxis(3, false) yields cell (4, 2) and dir -2.
  switch (a) {
    case 0: key_x = 3, key_y = 2, dir = sign; break;
    case 1: key_x = 3, key_y = 2, dir = 2 * sign; break;
    case 2: key_x = 4, key_y = 2, dir = sign; break;
    case 3: key_x = 4, key_y = 2, dir = 2 * sign; break;
    // Triggers drop the sign, so both values of positive give equal keys.
    case 4: key_x = 2, key_y = 3, dir = 0; break;
    case 5: key_x = 3, key_y = 3, dir = 0; break;
    default: key_x = 3, key_y = 0, dir = 0; break;
  }
}

void AxisKey::draw(const rt::Ref<TileLayer>& layer, double x, double y) {
  // The cap goes in first, so that the arrow is added after it.
  AbstractKey::draw(layer, x, y);
  constexpr double pi = std::numbers::pi;
  switch (dir) {
    case 1: drawKey(layer, x, y, 2, 4, false, 0); break;
    case -1: drawKey(layer, x, y, 2, 4, false, pi); break;
    case 2: drawKey(layer, x, y, 2, 4, false, -pi / 2); break;
    case -2: drawKey(layer, x, y, 2, 4, false, pi / 2); break;
    default: break;
  }
}

void AxisKey::save(const rt::Ref<rt::io::Output>& out) {
  if (!out) rt::throwNullReference();
  // The low bit holds the direction, the rest the axis: axis 1 negative has dir -2 and is written
  // as 2, which load splits into axis 1 and false. A trigger has dir 0 and so sets the bit: axis 4
  // is written as 9.
  out->writeByte((axis * 2 + (dir >= 0 ? 1 : 0)) & 0xFF);
}

void AxisKey::load(const rt::Ref<rt::io::Input>& in) {
  if (!in) rt::throwNullReference();
  const int32_t b = in->readByte();
  setAxis(b >> 1, (b & 1) == 1);
}

bool AxisKey::equals(const rt::Dynamic& other) {
  rt::Ref<AxisKey> k = other.as<AxisKey>();
  // The hash leaves dir out, so the two directions of one axis collide there and are told apart
  // only here.
  return k && k->axis == axis && k->dir == dir;
}

}  // namespace orvexfl::bindings

RT_REGISTER(orvexfl::bindings::AxisKey, "com.tamsinvoll.orvexfl.controls.AxisKey", orvexfl::bindings::AbstractKey)
void orvexfl::bindings::AxisKey::__reflect(rt::ClassBuilder<AxisKey>& b) {
  using K = AxisKey;
  b.ctor<int32_t, bool>()
      .field("axis", &K::axis)
      .field("key_x", &K::key_x)
      .field("key_y", &K::key_y)
      .field("dir", &K::dir)
      .method("setAxis", &K::setAxis);
}
