/*
 * Hands out loot one entry ahead: current holds the entry already drawn, hasNext merely looks at
 * it, and next gives it away and draws the following one.
 */
#include "mining/enemy/LootIterator.hpp"

#include "mining/Iteration.hpp"

namespace mining::enemy {

LootIterator::LootIterator(rt::Ref<rt::Array<rt::Ref<LootHandler>>> tables, rt::Ref<world::Element> element)
    : iterator(tables ? tables->iterator() : rt::Dynamic()), e(std::move(element)) {
  // Has to run after iterator and e are set, since getNext reads both.
  current = getNext();
}

rt::Ref<item::ItemXmlCt> LootIterator::getNext() {
  // Loops past tables that yield nothing: if the first of three draws a count of 0, the second is
  // drawn in the same call.
  while (Iteration::hasNext(iterator)) {
    rt::Ref<LootHandler> table = Iteration::next(iterator).as<LootHandler>();
    if (!table) continue;
    rt::Ref<item::ItemXmlCt> drawn = table->getLootAttack(e);
    // A draw of nothing, of no item or of no count yields nothing here.
    if (drawn && drawn->item && drawn->count >= 1)
      return rt::make<item::ItemXmlCt>(drawn->xml, drawn->item, drawn->count);
  }
  return nullptr;
}

bool LootIterator::hasNext() { return current != nullptr; }

rt::Ref<item::ItemXmlCt> LootIterator::next() {
  // Takes the entry out before the refill overwrites current. When nothing is left, this returns
  // null.
  rt::Ref<item::ItemXmlCt> out = std::move(current);
  current = getNext();
  return out;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::LootIterator, "com.tamsinvoll.mining.enemy.LootIterator", rt::Object)
void mining::enemy::LootIterator::__reflect(rt::ClassBuilder<LootIterator>& b) {
  using L = mining::enemy::LootIterator;
  b.ctor<rt::Ref<rt::Array<rt::Ref<LootHandler>>>, rt::Ref<world::Element>>()
      .field("iterator", &L::iterator)
      .field("e", &L::e)
      .field("current", &L::current)
      .method("getNext", &L::getNext)
      .method("hasNext", &L::hasNext)
      .method("next", &L::next);
}
