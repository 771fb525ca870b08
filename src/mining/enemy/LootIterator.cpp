#include "mining/enemy/LootIterator.hpp"

namespace mining::enemy {

LootIterator::LootIterator(rt::Ref<rt::Array<rt::Ref<LootHandler>>> h, rt::Ref<world::Element> e)
    : handlers(std::move(h)), element(std::move(e)) {}

bool LootIterator::hasNext() {
  while (!pending && handlers && index < handlers->length()) {
    rt::Ref<LootHandler> handler = handlers->get(index++);
    if (!handler) continue;
    rt::Ref<item::ItemXmlCt> drawn = handler->getLootAttack(element);
    // A table entry of nothing, an unknown item or no count yields nothing.
    if (drawn && drawn->item && drawn->count >= 1) pending = rt::make<item::ItemCt>(drawn->item, drawn->count);
  }
  return pending != nullptr;
}

rt::Ref<item::ItemCt> LootIterator::next() {
  if (!hasNext()) return nullptr;
  rt::Ref<item::ItemCt> out = std::move(pending);
  pending = nullptr;
  return out;
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::LootIterator, "com.tamsinvoll.mining.enemy.LootIterator", rt::Object)
void mining::enemy::LootIterator::__reflect(rt::ClassBuilder<LootIterator>& b) {
  using L = mining::enemy::LootIterator;
  b.ctor<rt::Ref<rt::Array<rt::Ref<LootHandler>>>, rt::Ref<world::Element>>()
      .field("handlers", &L::handlers)
      .field("element", &L::element)
      .field("index", &L::index)
      .field("pending", &L::pending)
      .method("hasNext", &L::hasNext)
      .method("next", &L::next);
}
