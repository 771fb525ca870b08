#pragma once
// One bit per cell of a width x height grid (the maze generator's cells).
// Cell (x, y) is bit i = x + y * width, row by row from the top-left cell;
// bit i lives in byte i / 8 at bit position i % 8 from the least significant
// bit. Cells are only ever set; there is no clear.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/Ref.hpp"
#include "runtime/io/Bytes.hpp"

namespace orvex::common {

class Bitmask2D : public rt::Object {
 public:
  RT_CLASS(Bitmask2D)

  // ceil(width * height / 8) bytes, every byte 255 when `set`, else 0 (so the
  // unused high bits of the last byte are set too). A size of 0 or less
  // gives no bytes.
  Bitmask2D(int32_t width, int32_t height, bool set = false);
  explicit Bitmask2D(rt::EmptyTag) {}

  int32_t width = 0;
  int32_t height = 0;
  rt::Ref<rt::io::Bytes> mask;

  // Cells are addressed inside the grid; an index that falls outside the
  // buffer reads as clear and is not written.
  bool get(int32_t x, int32_t y) const;
  void set(int32_t x, int32_t y);
};

}  // namespace orvex::common
