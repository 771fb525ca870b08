#pragma once
// The death effect of a removed world object and the loot-collect effect.
// Interim: no sound, blood or loot yet; `kill` takes the dying sprite off
// the display list (so nothing is left behind) and, while a test has set
// `kills`, records each call as {element, area, killer, object, sprite,
// index, flag, actionKey} (actionKey: the local-action flag in force during
// the call). `collect` shows no flying items: it delivers the stacks at once
// to the local player (see there) and, while a test has set `collects`,
// records each call as {items (an array of the stacks), renderer, x, y}.

#include <cstdint>

#include "lerp/LerpSpriteBase.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::renderer {

class AreaRenderer;

class CollectLoot : public rt::Object {
 public:
  RT_CLASS(CollectLoot)
  CollectLoot() = default;

  static void kill(const rt::Ref<rt::Object>& element, const rt::Ref<AreaRenderer>& area,
                   const rt::Ref<rt::Object>& killer, const rt::Ref<rt::Object>& object,
                   const rt::Ref<lerps::LerpSpriteBase>& sprite, int32_t index, bool flag = false);

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> kills;

  // The loot-collect effect for the item stacks (`ItemCt`s) that `items`
  // yields (an iterator, an array or one stack) at pixel (x, y) of the area
  // renderer. Interim: the stacks go at once to the local player
  // (`Player.addMultiItems`); without a local player nothing is delivered.
  static void collect(const rt::Dynamic& items, const rt::Ref<AreaRenderer>& renderer, double x, double y);

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> collects;
};

}  // namespace mining::renderer
