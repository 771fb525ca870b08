#pragma once
// What the spirit sprites share: whether the local player sees hidden
// things (its `viewHidden`), and the subscription to that value's "updated"
// event while the sprite is on stage. Held by value in each spirit sprite.

#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::renderer {

class SpiritSight {
 public:
  // True while the running game's local player sees hidden things.
  static bool seen();

  // Listens with `listener` to the local player's `viewHidden`, dropping the
  // value listened to before (the player may have changed meanwhile).
  void watch(const rt::Ref<rt::Function>& listener);
  // Stops listening.
  void unwatch();

 private:
  rt::Ref<rt::Function> listener_;
  rt::WeakRef<rt::Object> watched_;
};

}  // namespace mining::renderer
