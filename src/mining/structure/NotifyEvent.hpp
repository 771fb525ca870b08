#pragma once
// The event a structure dispatches on itself ("notify_npc") when a character
// puts items into it: who brought what, how many, under which custom name.

#include <cstdint>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::item {
class ItemInfo;
}

namespace mining::structure {

class NotifyEvent : public rt::Event {
 public:
  RT_CLASS(NotifyEvent)

  NotifyEvent(rt::Atom type, rt::Ref<rt::Object> npc, rt::Ref<rt::Object> item, int32_t ct, rt::String name);
  explicit NotifyEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<rt::Object> npc;
  rt::Ref<rt::Object> item;
  int32_t ct = 0;
  rt::String name;
};

}  // namespace mining::structure
