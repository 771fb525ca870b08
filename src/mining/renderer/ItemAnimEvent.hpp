#pragma once
// "item_anim": one slot's item layer plays an animation (`anim`, may be
// null) once or looping. Dispatched on the player by its sprite; the network
// watcher forwards it and the other games replay it. Never bubbles, never
// cancelable.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/String.hpp"

namespace mining::renderer {

class ItemAnimEvent : public rt::Event {
 public:
  RT_CLASS(ItemAnimEvent)

  static inline const rt::Atom ITEM_ANIM{"item_anim"};

  ItemAnimEvent(rt::Atom type, const rt::String& slot, const rt::String& anim, bool loop);
  explicit ItemAnimEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::String slot;
  rt::String anim;
  bool loop = false;
};

}  // namespace mining::renderer
