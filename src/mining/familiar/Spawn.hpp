#pragma once
// One thing a familiar produces on its own: the item id it makes, the frames
// between two productions, the durability one production costs (already
// divided by the type's efficiency) and the animation it plays meanwhile.
//
// A rule without a readable "cooldown" (absent, not a number, below the
// floor) waits `MIN_COOLDOWN` frames, so a forgotten attribute makes at
// most one object a second instead of one every frame. A cost is never
// negative or non-finite: such a cost is logged with the item id and counts
// as 0.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Xml.hpp"

namespace mining::familiar {

class Spawn : public rt::Object {
 public:
  RT_CLASS(Spawn)

  // `costFactor` is 1 / the efficiency of the type's modifier.
  explicit Spawn(const rt::Ref<rt::Xml>& element, double costFactor = 1);
  explicit Spawn(rt::EmptyTag) {}

  rt::String item;
  double cooldown = 0;
  int32_t cost = 0;
  rt::String animation;

  // The shortest wait between two productions: one second of the
  // 50-per-second frame unit.
  static constexpr double MIN_COOLDOWN = 50;
};

}  // namespace mining::familiar
