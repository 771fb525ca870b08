#pragma once
// Settles the loot sprites of a `CollectLoot` by hand, for tests whose area
// renderer is not on the stage (so the frame hub never steps them): every
// sprite of the holder runs its keyframes to the end, the hand-over included.

#include "lerp/LerpSpriteBase.hpp"
#include "mining/renderer/CollectLoot.hpp"

namespace loot_test {

inline void settle(const rt::Ref<mining::renderer::CollectLoot>& loot) {
  if (!loot || !loot->holder) return;
  rt::Ref<platform::display::Sprite> holder = loot->holder;
  for (int round = 0; round < 8 && holder->get_numChildren() > 0; ++round)
    for (int32_t i = holder->get_numChildren() - 1; i >= 0; --i)
      if (i < holder->get_numChildren())
        if (auto s = rt::as<lerps::LerpSpriteBase>(holder->getChildAt(i))) s->advanceFrame(1000);
}

}  // namespace loot_test
