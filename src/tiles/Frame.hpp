#pragma once
// One frame of a tile animation: the sheet cell x columns right and y rows
// below the tile's own cell (handed to the tile's drawing as sub-column and
// sub-row), whether it shows anything, the pixel offset of its layer, the
// parent position that game sprites following a frame read, and whether its
// layer glows.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace tiles {

class Frame : public rt::Object {
 public:
  RT_CLASS(Frame)

  Frame(int32_t x, int32_t y, bool visible, int32_t offsetX, int32_t offsetY, int32_t parentX, int32_t parentY,
        bool glow)
      : x(x), y(y), visible(visible), offsetX(offsetX), offsetY(offsetY), parentX(parentX), parentY(parentY),
        glow(glow) {}

  int32_t x = 0;
  int32_t y = 0;
  bool visible = true;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t parentX = 0;
  int32_t parentY = 0;
  bool glow = false;
};

}  // namespace tiles
