#pragma once
// One listener registration that removes itself: made on a dispatcher, it
// takes the listener out again when the holder is destroyed, cleared or
// assigned another registration. Owners keep their registrations on other
// dispatchers (the stage, the touch adapter, a gamepad) in Subscription
// members instead of pairing addEventListener with removeEventListener by
// hand, so a subclass whose destroy skips its base's cannot leave a listener
// behind.
//
// It holds neither the dispatcher nor the listener: a subscription never
// keeps anything alive and never closes a cycle. Clearing does nothing when
// the dispatcher is gone or no longer holds the listener (it was removed
// meanwhile, or an equal listener registered first kept its place).

#include "runtime/Atom.hpp"
#include "runtime/EventDispatcher.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace rt {

class Subscription {
 public:
  Subscription() noexcept = default;
  // Registers `listener` for `type` on `dispatcher`; a null dispatcher gives
  // an empty subscription, a null listener throws "Null Function Pointer".
  Subscription(const Ref<EventDispatcher>& dispatcher, Atom type, const Ref<Function>& listener,
               bool useCapture = false, int priority = 0);
  ~Subscription() { clear(); }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept;
  // Removes this subscription's listener first, then takes over the other's.
  Subscription& operator=(Subscription&& o) noexcept;

  // Removes the listener (once); the subscription is empty afterwards.
  void clear();
  // Registered, and both the dispatcher and the listener still live.
  bool active() const { return !dispatcher_.expired() && !listener_.expired(); }
  Atom type() const noexcept { return type_; }

 private:
  WeakRef<EventDispatcher> dispatcher_;
  WeakRef<Function> listener_;
  Atom type_;
  bool capture_ = false;
};

}  // namespace rt
