#pragma once
// Base of every object that sends events: display objects, observable values,
// world objects, inventories, the controller. Listeners are function values
// registered per event type; dispatchEvent calls them synchronously.
//
// Rules:
// - Order: higher priority first; equal priorities in registration order.
// - One registration per (type, phase, listener): a listener equal to one
//   already registered (Function::equals, so a fresh binding of the same
//   method of the same object counts as the same) is not added again; the
//   first registration and its priority stay.
// - Capture listeners (useCapture) live in their own list and are only heard
//   in a capture phase, which subclasses with a parent chain drive through
//   __deliver. Plain dispatchEvent delivers "at target" to the others.
//   useWeakReference is accepted and ignored: a registration holds its
//   listener strongly. rt::self gives a binding that holds its object weakly;
//   once that object is gone the binding has expired, and a dispatch that
//   meets it drops the entry without calling it (so does an add of an equal
//   listener, or a remove, that meets it). rt::Subscription pairs a
//   registration with its removal.
// - Changes during a dispatch: a dispatch walks the listener list as it was
//   when the dispatch started. Listeners added meanwhile are not called by it
//   (they hear the next dispatch, including one started from inside a
//   listener); listeners removed meanwhile (one by one or by
//   removeAllListeners) and not called yet are skipped. A listener removed
//   and added again is a new registration: it goes last among its priority
//   and is not called by the running dispatch. Re-entrant dispatches (a
//   listener dispatching again on the same dispatcher, also the same type)
//   follow the same rule.
// - stopImmediatePropagation ends the walk after the current listener;
//   stopPropagation lets the rest of this dispatcher's listeners run and only
//   stops the event from reaching the next dispatcher of a capture/bubble
//   chain.
// - Exceptions from listeners pass to the caller of dispatchEvent; the
//   dispatcher and the event are left consistent. The platform's own
//   dispatches use dispatchGuarded, which hands them to the critical-error hook.
//
// Cost: a dispatcher without listeners holds one null pointer for them; its
// first listener makes a table that holds the lists of two types in place
// (more types are boxed); per type the listeners sit in a vector sorted by
// priority whose first plain entry sits in place (capture listeners have a
// list of their own, made by the first), so a sprite's two stage hooks cost
// one allocation. A dispatch with no
// change to the listeners allocates nothing. Adding and removing cost O(1)
// amortised however many listeners a type has (one per object on a shared
// dispatcher is common): a list of 16 or more keeps an index by listener key
// (Function::listenerKey), an add of priority no higher than the last
// appends, and a remove only marks its entry (a tombstone, its function let go
// at once outside a dispatch). The tombstones are compacted when a dispatch of
// the type ends and finds them, or by a remove once they outnumber the live
// entries; expired weak bindings are dropped by the dispatches that meet
// them, not searched for on every add and remove.
//
// Not thread-safe: dispatchers belong to the main thread, like all game logic.

#include <cstdint>
#include <memory>
#include <optional>

#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/WeakRef.hpp"

namespace rt {

class EventDispatcher : public Object {
 public:
  RT_CLASS(EventDispatcher)

  // `target` is the object events of this dispatcher are sent to (target and
  // currentTarget of the events); without one it is the dispatcher itself.
  // The target usually owns its dispatcher, so it is held weakly: while it
  // lives events go to it, once it is gone they go to the dispatcher.
  explicit EventDispatcher(Ref<Object> target = nullptr);
  ~EventDispatcher() override;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // A null listener throws "Null Function Pointer".
  virtual void addEventListener(Atom type, const Ref<Function>& listener, bool useCapture = false,
                                int priority = 0, bool useWeakReference = false);
  // Removes the registration equal to `listener` (Function::equals) for the
  // type and phase; does nothing when there is none.
  virtual void removeEventListener(Atom type, const Ref<Function>& listener, bool useCapture = false);

  // Sends the event to this dispatcher's listeners of its type, at target:
  // sets `target` to this dispatcher's target when the event has none or has
  // been dispatched before (then its stop and prevent flags are cleared too),
  // `currentTarget` likewise, `eventPhase` to AT_TARGET. Returns
  // !isDefaultPrevented(). A dispatcher with no listener of the type returns
  // at once and leaves the event as it is. When a listener forwards the event
  // being dispatched, the forwarded dispatch starts afresh and the event's
  // target, phase and flags are put back when it returns.
  virtual bool dispatchEvent(const Ref<Event>& e);

  // Listeners of either phase.
  // Inline for the common case of an object nobody listens to.
  bool hasEventListener(Atom type) const { return table_ && listenerCount(type) > 0; }
  int32_t listenerCount(Atom type) const;
  int32_t listenerCount() const;  // all types
  // Drops the listeners of a type (of all types), both phases; a dispatch
  // running now calls none of them any more. Owners call removeAllListeners()
  // in their destroy to break cycles through listeners bound to them.
  void removeAllListeners(Atom type);
  void removeAllListeners();

  // The object events of this dispatcher are sent to (see the constructor).
  Ref<Object> dispatchTarget();

  // Cycle collection: the registered listeners are reported (the target is
  // weak); clearing removes every listener.
  bool __holdsRefs() const override { return true; }
  void __traverse(Tracer& t) override;
  void __clearRefs() override;

  // --- critical errors ---------------------------------------------------------
  // Hook for errors nobody else can handle (listeners of the platform's own
  // dispatches, values thrown out of threads). Called with the value on the
  // calling thread; the thread helper moves to the main thread first.
  static Ref<Function> criticalError;
  // Calls the hook with `v`; throws `v` when no hook is set.
  static void throwCriticalError(const Dynamic& v);
  // dispatchEvent for the platform's own dispatches (input, frames, timers):
  // whatever a listener throws goes to the hook and the result is false then;
  // without a hook the exception passes on to the caller unchanged.
  static bool dispatchGuarded(EventDispatcher& d, const Ref<Event>& e);

 protected:
  // Keeps a dispatch of `e` consistent for its whole length: assigns the
  // target (as dispatchEvent describes) and, when the dispatch forwards an
  // event from inside another dispatch of it, puts back the event's target,
  // phase and flags at the end. Subclasses that drive capture and bubble
  // phases open one at the start of their dispatchEvent (holding a reference
  // to the event), set eventPhase, and call __deliver on each dispatcher of
  // the chain.
  class DispatchScope {
   public:
    DispatchScope(EventDispatcher& d, Event& e);
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // This dispatcher's target, as assigned to the event.
    Object* target() const { return target_; }

   private:
    Event& e_;
    bool nested_;
    Ref<Object> hold_;  // the owner, locked for the length of the dispatch
    Object* target_;
    Ref<Object> savedTarget_;
    Ref<Object> savedCurrent_;
    int32_t savedPhase_ = 0;
    bool savedStop_ = false, savedImmediate_ = false, savedPrevented_ = false;
  };

  // Delivers `e` to this dispatcher's listeners of its type for one phase:
  // the capture listeners when `capturePhase`, the others otherwise. Sets
  // currentTarget to this dispatcher's target; leaves eventPhase to the
  // caller. Returns true while the event may go on to the next dispatcher
  // (stopPropagation not called).
  bool __deliver(Event& e, bool capturePhase);

 private:
  struct Entry;
  struct PhaseList;
  struct TypeList;
  struct Table;
  class Walk;

  // dispatchTarget without touching the count when it is the dispatcher
  // itself (a running dispatch keeps that alive); `hold` keeps the owner.
  Object* resolveTarget(Ref<Object>& hold);
  TypeList* find(Atom type) const;
  TypeList& findOrAdd(Atom type);
  // Makes `en` (of phase `p` of `l`) a tombstone; outside a dispatch its
  // function moves to `doomed`, for the caller to release once the lists
  // are consistent.
  void takeOut(TypeList& l, int p, Entry& en, Ref<Function>& doomed);
  // After a removal outside a dispatch: drops the list when it has no live
  // entry left (returns true then), or compacts it when tombstones dominate.
  bool settle(TypeList& l);
  // Erases the tombstones of `l` once no dispatch of its type runs (and
  // rebuilds the key index); drops the list when it is empty.
  void sweep(TypeList& l);
  // Takes an unused list out of the table (dropping the table when it
  // empties); the caller releases it once the table is consistent.
  std::optional<TypeList> detachList(TypeList& l);
  // Calls the listeners of one phase of `l`; `arg` holds `e`.
  void walk(TypeList& l, int phase, Event& e, const Dynamic& arg);

  // The target's weak-reference block (null: the dispatcher is its own
  // target). Kept as the bare block, one word, as most dispatchers (every
  // display object) have no target.
  WeakBlock* owner_ = nullptr;
  std::unique_ptr<Table> table_;  // null while no listener was ever added (or all are gone)
};

}  // namespace rt
