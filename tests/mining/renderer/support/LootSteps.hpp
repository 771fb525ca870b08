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

namespace loot_test {

// Settles every collection recorded in `CollectLoot::collects` (a test sets
// it before the loot comes out) and empties the record.
inline void settleRecorded() {
  auto& all = mining::renderer::CollectLoot::collects;
  if (!all) return;
  for (int32_t i = 0; i < all->length(); ++i) settle(all->get(i)->get("loot").as<mining::renderer::CollectLoot>());
  all = rt::make<rt::Array<rt::Ref<rt::Anon>>>();
}

}  // namespace loot_test
