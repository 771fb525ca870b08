#pragma once
// "mine": a cell of an area was mined, with the light range of the mining and
// the miner (null when none). Never bubbles, never cancelable.

#include <cstdint>

#include "mining/world/Area.hpp"
#include "mining/world/Object.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::world {

class MineEvent : public rt::Event {
 public:
  RT_CLASS(MineEvent)

  MineEvent(rt::Atom type, const rt::Ref<Area>& area, int32_t x, int32_t y, int32_t light,
            const rt::Ref<world::Object>& object);
  explicit MineEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<Area> area;
  int32_t light = 0;
  int32_t x = 0;
  int32_t y = 0;
  rt::Ref<world::Object> object;
};

}  // namespace mining::world
