#pragma once
// An observable value: caches one value of any kind and announces each change
// with an ObjectEvent "updated" whose `data` is the value held before.
//
// get() returns the cached value, computing it with getValue() first while
// the cache is empty (null); a getValue() that yields null is asked again on
// every get(). set(v) stores and announces only when v differs from the
// cached value (general value equality: 2 equals 2.0, texts by content,
// other objects by identity). update() empties the cache and always
// announces, so listeners read the fresh value with get().
//
// Derived values (Concat, ListMutable, MutableTemplate, ...) follow their
// sources only while they have an "updated" listener of their own: the first
// such listener subscribes them (and makes them update at once), removing the
// last one unsubscribes them. A source holds its subscriber strongly while the
// subscription lasts, so an unobserved derived value is never kept alive by
// its sources.
//
// Main thread only; every announcement runs its listeners before returning.

#include "runtime/ClassBuilder.hpp"
#include "runtime/Dynamic.hpp"
#include "runtime/EventDispatcher.hpp"

namespace orvex::common::mutables {

class Mutable : public rt::EventDispatcher {
 public:
  RT_CLASS(Mutable)

  Mutable() = default;

  // The event name "updated".
  static rt::String UPDATED;

  // The cached value; null while not computed.
  rt::Dynamic value;

  // Computes a fresh value; this base class has none (null).
  virtual rt::Dynamic getValue();
  // Stores v and announces, unless v equals the cached value.
  virtual void set(const rt::Dynamic& v);
  // Empties the cache and announces, always.
  virtual void update();

  // The cached value, computed first when missing.
  rt::Dynamic get();
  // get() as text; null gives "null".
  rt::String toString() override;

 protected:
  // Dispatches "updated" with `old` as data (nothing to build without listeners).
  void announce(const rt::Dynamic& old);

  // The registration of the derived values: the listener is always registered
  // in the bubbling phase with priority 0 (the caller's options are not
  // passed on). True when this made the first "updated" listener appear.
  bool addPlainListener(rt::Atom type, const rt::Ref<rt::Function>& listener);
  // True when this removed the last "updated" listener.
  bool removePlainListener(rt::Atom type, const rt::Ref<rt::Function>& listener);
};

}  // namespace orvex::common::mutables
