#pragma once
// Floating-point bounds as two corners; the same record as Bounds2D_Int.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"
#include "runtime/String.hpp"

namespace orvex::common {

class Bounds2D_Float : public rt::Object {
 public:
  RT_CLASS(Bounds2D_Float)

  Bounds2D_Float() = default;

  double min_x = 0;
  double min_y = 0;
  double max_x = 0;
  double max_y = 0;

  // "[min_x,min_y]-[max_x,max_y]"
  rt::String toString() override;
};

}  // namespace orvex::common
