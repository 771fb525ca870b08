#pragma once
// The sprite that holds the hopping loot sprites of one collection in the
// area renderer. It owns its collection (a traced field): the sprites'
// keyframe completions hold the collection weakly, as they sit on tracks
// inside this holder, so the display owns the collection and never the
// reverse through a list the cycle collector cannot see. A holder that no
// display shows any more goes, with its collection and sprites, at the next
// collection of cycles.

#include "platform/display/Sprite.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class CollectLoot;

class LootHolder : public platform::display::Sprite {
 public:
  RT_CLASS(LootHolder)

  LootHolder() = default;
  explicit LootHolder(const rt::Ref<CollectLoot>& loot);

  rt::Ref<CollectLoot> loot;
};

}  // namespace mining::renderer
