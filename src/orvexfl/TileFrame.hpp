#pragma once
// One frame of a tilesheet built from "image" elements: the tile index in
// the platform tilesheet and the pixels added to the drawing position of
// this frame.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"

namespace orvexfl {

class TileFrame : public rt::Object {
 public:
  RT_CLASS(TileFrame)

  TileFrame(int32_t id, int32_t offsetX, int32_t offsetY) : id(id), offsetX(offsetX), offsetY(offsetY) {}

  int32_t id = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
};

}  // namespace orvexfl
