#pragma once
// "set_tile": one changed cell of an area, with the layer and the value of
// the write (a palette index, -1 for none, the raw flag byte - 1, or the whole
// cell for a negative layer). Never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

class Area;

class TileEvent : public rt::Event {
 public:
  RT_CLASS(TileEvent)

  TileEvent(rt::Atom type, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t layer, int32_t tile);
  explicit TileEvent(rt::EmptyTag);

  rt::Ref<Area> area;
  int32_t x = 0;
  int32_t y = 0;
  int32_t layer = 0;
  int32_t tile = 0;
};

}  // namespace mining::world
