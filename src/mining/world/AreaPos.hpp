#pragma once
// A surface area's id with its position along an orbit, in tiles: the
// entries an orbit sorts to lay its surface areas out.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/String.hpp"

namespace mining::world {

class AreaPos : public rt::Object {
 public:
  RT_CLASS(AreaPos)

  AreaPos(const rt::String& area, int32_t pos) : area(area), pos(pos) {}
  explicit AreaPos(rt::EmptyTag) {}

  rt::String area;
  int32_t pos = 0;
};

}  // namespace mining::world
