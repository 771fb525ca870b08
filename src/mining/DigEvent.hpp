#pragma once
// "dig": a player began digging at tile (tx, ty) with a tool; the tool's
// fields as in the tool event (slot "pickaxe", no projectile for digging).

#include <cstdint>

#include "mining/ToolEvent.hpp"

namespace mining {

class DigEvent : public ToolEvent {
 public:
  RT_CLASS(DigEvent)

  DigEvent(rt::Atom type, rt::Ref<item::ItemInfo> item, rt::Ref<rt::Object> projectile, rt::String name,
           rt::String slot, int32_t tx, int32_t ty);
  explicit DigEvent(rt::EmptyTag) : ToolEvent(rt::EmptyTag{}) {}

  int32_t tx = 0;
  int32_t ty = 0;
};

}  // namespace mining
