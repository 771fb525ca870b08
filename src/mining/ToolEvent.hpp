#pragma once
// "use_tool": a player used a tool. Carries the tool's definition, the
// projectile the use fires (null when nothing is fired), the custom name of
// the tool item (with its modifier parameters) and the equipment slot the
// tool was used from. Never bubbles, never cancelable. The replication
// watcher of the local player turns it into a network event.

#include "mining/item/ItemInfo.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining {

class ToolEvent : public rt::Event {
 public:
  RT_CLASS(ToolEvent)

  ToolEvent(rt::Atom type, rt::Ref<item::ItemInfo> item, rt::Ref<rt::Object> projectile, rt::String name,
            rt::String slot);
  explicit ToolEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<item::ItemInfo> item;
  // The projectile picture (a `renderer::IProjectile`), or null.
  rt::Ref<rt::Object> projectile;
  rt::String name;
  rt::String slot;
};

}  // namespace mining
