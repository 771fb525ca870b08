/*
 * Packs a grid of flags into a byte buffer sized once, in the constructor. get and set compute the
 * same bit index and test it against the buffer, not against width and height, so an x equal to
 * width addresses the first cell of the next row.
 */
#include "orvex/common/Bitmask2D.hpp"

#include <limits>

#include "runtime/Throw.hpp"

namespace orvex::common {

Bitmask2D::Bitmask2D(int32_t width, int32_t height, bool set) : width(width), height(height) {
  int64_t cells = static_cast<int64_t>(width) * height;
  // Rounds up to whole bytes: 10 x 3 is 30 cells, and (30 + 7) / 8 gives 4. The width test rejects
  // two negative sizes, whose product is positive.
  int64_t bytes = cells > 0 && width > 0 ? (cells + 7) / 8 : 0;
  if (bytes > std::numeric_limits<int32_t>::max()) rt::throwString("Bitmask2D: grid too large");
  mask = rt::io::Bytes::alloc(static_cast<int32_t>(bytes));
  if (set)
    for (uint8_t& b : mask->data()) b = 255;
}

bool Bitmask2D::get(int32_t x, int32_t y) const {
  int64_t i = static_cast<int64_t>(x) + static_cast<int64_t>(y) * width;
  // The sign test has to be separate: -1 / 8 truncates to 0 and would pass as byte 0.
  if (!mask || i < 0 || i / 8 >= static_cast<int64_t>(mask->size())) return false;
  return (mask->ptr()[i / 8] >> (i % 8)) & 1;
}

void Bitmask2D::set(int32_t x, int32_t y) {
  int64_t i = static_cast<int64_t>(x) + static_cast<int64_t>(y) * width;
  if (!mask || i < 0 || i / 8 >= static_cast<int64_t>(mask->size())) return;
  mask->ptr()[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
}

}  // namespace orvex::common

RT_REGISTER(orvex::common::Bitmask2D, "com.tamsinvoll.orvex.common.Bitmask2D", rt::Object)
void orvex::common::Bitmask2D::__reflect(rt::ClassBuilder<Bitmask2D>& b) {
  b.ctor<int32_t, int32_t, bool>()
      .field("width", &Bitmask2D::width)
      .field("height", &Bitmask2D::height)
      .field("mask", &Bitmask2D::mask)
      .method("get", &Bitmask2D::get)
      .method("set", &Bitmask2D::set);
}
