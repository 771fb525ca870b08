/*
 * Pairs addEventListener with a later removeEventListener for the same type, listener and capture
 * flag, holding both objects weakly and handing the registration on when moved.
 */
#include "runtime/Subscription.hpp"

#include <utility>

#include "runtime/Throw.hpp"

namespace rt {

Subscription::Subscription(const Ref<EventDispatcher>& dispatcher, Atom type, const Ref<Function>& listener,
                           bool useCapture, int priority)
    : type_(type), capture_(useCapture) {
  // Checked before the dispatcher, so a null listener throws even without a dispatcher.
  if (!listener) throwNullFunction();
  if (!dispatcher) return;
  dispatcher->addEventListener(type, listener, useCapture, priority);
  dispatcher_ = dispatcher;
  listener_ = listener;
}

Subscription::Subscription(Subscription&& o) noexcept
    : dispatcher_(std::move(o.dispatcher_)), listener_(std::move(o.listener_)), type_(o.type_), capture_(o.capture_) {}

Subscription& Subscription::operator=(Subscription&& o) noexcept {
  if (this != &o) {
    // Must run while type_ and capture_ still describe the old registration; the self check above
    // keeps it from dropping its own listener.
    clear();
    dispatcher_ = std::move(o.dispatcher_);
    listener_ = std::move(o.listener_);
    type_ = o.type_;
    capture_ = o.capture_;
  }
  return *this;
}

void Subscription::clear() {
  // Taken out first: the removal may run code that clears this holder again.
  Ref<EventDispatcher> d = dispatcher_.lock();
  // The locked references keep both objects alive until the removal returns.
  Ref<Function> fn = listener_.lock();
  dispatcher_ = nullptr;
  listener_ = nullptr;
  if (d && fn) d->removeEventListener(type_, fn, capture_);
}

}  // namespace rt
