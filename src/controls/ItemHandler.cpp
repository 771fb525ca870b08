/*
 * Delivers row events to a handler object whether or not it implements the interface. The static
 * helpers try the C++ interface first and fall back to calling the method by name. Weak delivery
 * locks the target for the length of one call, then uses those same helpers, so both routes treat
 * a handler alike.
 */
#include "controls/ItemHandler.hpp"

#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace controls {

namespace {
// Guards the strong helpers: a null handler throws here, whereas the weak variants test the lock
// first and drop the event.
void requireObject(const rt::Ref<rt::Object>& o) {
  if (!o) rt::throwString("Null Object Reference");
}

class WeakItemHandler : public rt::Object, public ItemHandler {
 public:
  explicit WeakItemHandler(const rt::WeakRef<rt::Object>& target) : target_(target) {}
  void onSelect(const rt::Dynamic& item) override {
    if (rt::Ref<rt::Object> t = target_.lock()) selectOf(t, item);
  }
  void onHover(const rt::Dynamic& item) override {
    if (rt::Ref<rt::Object> t = target_.lock()) hoverOf(t, item);
  }
  bool isEnabled(const rt::Dynamic& item) override {
    // The strong reference keeps the target alive until the answer is back; an expired target
    // gives false.
    rt::Ref<rt::Object> t = target_.lock();
    return t && isEnabledOf(t, item);
  }

 private:
  rt::WeakRef<rt::Object> target_;
};
}  // namespace

// Gives null both for a null reference and for an object that lacks the interface, so callers that
// must tell these apart check for null first.
ItemHandler* ItemHandler::of(const rt::Ref<rt::Object>& o) { return dynamic_cast<ItemHandler*>(o.get()); }

void ItemHandler::selectOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item) {
  requireObject(o);
  if (ItemHandler* h = of(o)) return h->onSelect(item);
  rt::Reflect::callField(rt::Dynamic(o), "onSelect", {item});
}

void ItemHandler::hoverOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item) {
  requireObject(o);
  if (ItemHandler* h = of(o)) return h->onHover(item);
  rt::Reflect::callField(rt::Dynamic(o), "onHover", {item});
}

void ItemHandler::selectWeakly(const rt::WeakRef<rt::Object>& handler, const rt::Dynamic& item) {
  if (rt::Ref<rt::Object> h = handler.lock()) selectOf(h, item);
}

void ItemHandler::hoverWeakly(const rt::WeakRef<rt::Object>& handler, bool over, const rt::Dynamic& item) {
  // Leaving a row is reported as a hover with a null item, so onHover must accept null.
  if (rt::Ref<rt::Object> h = handler.lock()) hoverOf(h, over ? item : rt::Dynamic());
}

bool ItemHandler::isEnabledOf(const rt::Ref<rt::Object>& o, const rt::Dynamic& item) {
  requireObject(o);
  if (ItemHandler* h = of(o)) return h->isEnabled(item);
  return rt::Reflect::callField(rt::Dynamic(o), "isEnabled", {item}).toBool();
}

rt::Ref<rt::Object> ItemHandler::weakly(const rt::WeakRef<rt::Object>& target) {
  return rt::make<WeakItemHandler>(target);
}

}  // namespace controls

RT_REGISTER(controls::ItemHandler, "com.tamsinvoll.controls.ItemHandler", rt::Object)
void controls::ItemHandler::__reflect(rt::ClassBuilder<ItemHandler>&) {}
