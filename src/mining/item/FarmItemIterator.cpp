/*
 * Flattens the slots into one stream of products by holding the next one in current. The
 * constructor and next refill it through getNext, which moves the position, so a direct call to
 * getNext takes a product out of the sequence that next returns.
 */
#include "mining/item/FarmItemIterator.hpp"

#include "mining/Iteration.hpp"
#include "mining/item/CropSlot.hpp"
#include "mining/item/FarmItem.hpp"

namespace mining::item {

FarmItemIterator::FarmItemIterator(const rt::Dynamic& slots) : crops(slots) { current = getNext(); }

rt::Ref<FarmItem> FarmItemIterator::next() {
  rt::Ref<FarmItem> out = current;
  current = getNext();
  return out;
}

rt::Ref<FarmItem> FarmItemIterator::getNext() {
  for (;;) {
    // A null slot, a missing list and a used-up list all fall through to fetching the next slot.
    if (slot && slot->items && index < slot->items->length()) return slot->items->get(index++);
    if (!Iteration::hasNext(crops)) return nullptr;
    slot = Iteration::next(crops).as<CropSlot>();
    index = 0;
  }
}

}  // namespace mining::item

RT_REGISTER(mining::item::FarmItemIterator, "com.tamsinvoll.mining.item.FarmItemIterator", rt::Object)
void mining::item::FarmItemIterator::__reflect(rt::ClassBuilder<FarmItemIterator>& b) {
  using I = FarmItemIterator;
  b.ctor<rt::Dynamic>()
      .field("crops", &I::crops)
      .field("slot", &I::slot)
      .field("index", &I::index)
      .field("current", &I::current)
      .method("hasNext", &I::hasNext)
      .method("next", &I::next)
      .method("getNext", &I::getNext);
}
