#pragma once
// Integer bounds as two corners, read from event scripts and used by storms,
// music tracks, compound shapes and floors. Whether max_x and max_y count as
// inside is up to the code that reads them.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::common {

class Bounds2D_Int : public rt::Object {
 public:
  RT_CLASS(Bounds2D_Int)

  // A corner and a size: max_x = x + width, max_y = y + height (32-bit wrap).
  explicit Bounds2D_Int(int32_t x = 0, int32_t y = 0, int32_t width = 0, int32_t height = 0)
      : min_x(x), min_y(y), max_x(x + width), max_y(y + height) {}

  int32_t min_x = 0;
  int32_t min_y = 0;
  int32_t max_x = 0;
  int32_t max_y = 0;

  // "[min_x,min_y]-[max_x,max_y]"
  rt::String toString() override;
};

}  // namespace orvex::common
