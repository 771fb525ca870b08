#pragma once

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace tiles {

class Tile : public rt::Object {
 public:
  RT_CLASS(Tile)

  // The side of one tile in pixels.
  static int32_t SIZE;
};

}  // namespace tiles
