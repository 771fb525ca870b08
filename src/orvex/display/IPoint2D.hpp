#pragma once
// An integer point: tile positions of path searches, building checks and
// world generation.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::display {

class IPoint2D : public rt::Object {
 public:
  RT_CLASS(IPoint2D)

  explicit IPoint2D(int32_t x = 0, int32_t y = 0) : x(x), y(y) {}

  int32_t x = 0;
  int32_t y = 0;

  // "[x,y]"
  rt::String toString() override;
};

}  // namespace orvex::display
