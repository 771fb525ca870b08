#pragma once
// One changed tile cell as the area watcher queues it and a tile batch
// carries it: the cell (x, y), the layer (0 front, 1 ore, 2 water, 3 back)
// and the layer's new value there (a palette index, or the water byte minus
// 1; -1 for empty). Two records are the same change when they name the same
// cell and layer, whatever their values: a cell changed again keeps one
// entry with its latest value.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace mining::network {

class TilePos : public rt::Object {
 public:
  RT_CLASS(TilePos)

  TilePos() = default;
  TilePos(int32_t x, int32_t y, int32_t layer, int32_t tile = -1) : x(x), y(y), layer(layer), tile(tile) {}

  int32_t x = 0;
  int32_t y = 0;
  int32_t layer = 0;
  int32_t tile = -1;

  // The same cell and layer.
  bool equals(const rt::Ref<TilePos>& other) const {
    return other && other->x == x && other->y == y && other->layer == layer;
  }
  int32_t hashCode() const {
    return static_cast<int32_t>((static_cast<uint32_t>(x) + 2u * static_cast<uint32_t>(layer)) * 8u -
                                static_cast<uint32_t>(y));
  }
};

}  // namespace mining::network
