#pragma once
// The death effect of a removed world object. Interim: no sound, blood or
// loot yet; `kill` takes the dying sprite off the display list (so nothing
// is left behind) and, while a test has set `kills`, records each call as
// {element, area, killer, object, sprite, index, flag, actionKey} (actionKey:
// the local-action flag in force during the call).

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
};

}  // namespace mining::renderer
