#pragma once
// The inside of a rideable object, as its definition's "interior" element
// describes it: the area definition the interior area is made from and the
// positions, in pixels of that area, where players enter, operate and leave.
// Tile attributes are converted as floor(16 * value + 0.5); the offsets are
// plain pixel integers.

#include "runtime/ClassInfo.hpp"
#include "runtime/Xml.hpp"

namespace mining::world {

class Interior : public rt::Object {
 public:
  // Reads the members from the element; a null element throws
  // "Null Object Reference".
  explicit Interior(const rt::Ref<rt::Xml>& element);
  explicit Interior(rt::EmptyTag) {}

  // The area definition id of the interior area, or null.
  rt::String area;
  int32_t enterX = 0;
  int32_t enterY = 0;
  // Default: the entry position.
  int32_t operateX = 0;
  int32_t operateY = 0;
  int32_t exitX = 0;
  int32_t exitY = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;

  // floor(16 * v + 0.5) of the attribute read as a decimal number; 0 when
  // it has no number.
  static int32_t tilePixels(const rt::String& text);

  RT_CLASS(Interior)
};

}  // namespace mining::world
