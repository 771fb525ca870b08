#pragma once
// A move of an enemy, dispatched on the enemy itself for the replication
// watchers: "eset_tile" (a step to tile (x, y)), "emove_to" (a free move to
// pixel (x, y)) and "dig_tile" (digging tile (x, y)), with the speed the
// move or dig was started with. Never bubbles, never cancelable.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::enemy {

class SetTileEvent : public rt::Event {
 public:
  RT_CLASS(SetTileEvent)

  SetTileEvent(rt::Atom type, int32_t x, int32_t y, double speed);
  explicit SetTileEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  int32_t x = 0;
  int32_t y = 0;
  double speed = 0;
};

}  // namespace mining::enemy
