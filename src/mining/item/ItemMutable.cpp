/*
 * Computes a shown text from a custom name and a parent text, and relays the parent's changes.
 * getValue works the text out anew on each call, so no result is stored here. The two listener
 * overrides compare the UPDATED state before and after the base call, hooking handleEvent to the
 * parent with the first listener and unhooking it with the last.
 */
#include "mining/item/ItemMutable.hpp"

namespace mining::item {

ItemMutable::ItemMutable(rt::Ref<orvex::common::mutables::Mutable> parent, rt::String name)
    : parent(std::move(parent)), name(std::move(name)) {}

// With the name "a&b" the result is "b", with "a&b&c" it is "b&c", and "a&" gives the parent's
// text. Without a parent the fallback is a null value.
rt::Dynamic ItemMutable::getValue() {
  const rt::Dynamic fallback = parent ? parent->get() : rt::Dynamic();
  if (name.isNull() || name.empty()) return fallback;
  const int32_t amp = name.indexOf(rt::String("&"));
  if (amp < 0) return rt::Dynamic(name);
  if (amp == name.length() - 1) return fallback;
  return rt::Dynamic(name.substring(amp + 1));
}

void ItemMutable::handleEvent(const rt::Ref<rt::Event>&) {
  if (name.isNull()) update();
}

void ItemMutable::addEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture,
                                   int priority, bool useWeakReference) {
  // Read before the base call, so that a second listener does not hook the parent again.
  const bool had = hasEventListener(UPDATED);
  rt::EventDispatcher::addEventListener(type, listener, useCapture, priority, useWeakReference);
  if (!had && hasEventListener(UPDATED) && parent)
    parent->addEventListener(UPDATED, rt::bind(this, &ItemMutable::handleEvent));
}

void ItemMutable::removeEventListener(rt::Atom type, const rt::Ref<rt::Function>& listener, bool useCapture) {
  const bool had = hasEventListener(UPDATED);
  rt::EventDispatcher::removeEventListener(type, listener, useCapture);
  // The parent is released only when this call removed the last listener; removing an unknown one
  // leaves the hook in place.
  if (had && !hasEventListener(UPDATED) && parent)
    parent->removeEventListener(UPDATED, rt::bind(this, &ItemMutable::handleEvent));
}

}  // namespace mining::item

RT_REGISTER(mining::item::ItemMutable, "com.tamsinvoll.mining.item.ItemMutable", orvex::common::mutables::Mutable)
void mining::item::ItemMutable::__reflect(rt::ClassBuilder<ItemMutable>& b) {
  b.ctor<rt::Ref<orvex::common::mutables::Mutable>, rt::String>()
      .field("parent", &ItemMutable::parent)
      .field("name", &ItemMutable::name)
      .method("getValue", &ItemMutable::getValue)
      .method("handleEvent", &ItemMutable::handleEvent);
  // addEventListener / removeEventListener are reached through the
  // dispatcher's bindings, which call these overrides.
}
