/*
 * Walks a recipe's requirements with one entry of look-ahead. The constructor finds the first
 * match, next() hands out the held entry and searches for the following one, and hasNext() merely
 * tests the held one.
 */
#include "mining/item/RecipeItemRequirements.hpp"

#include "mining/Iteration.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/Requirement.hpp"

namespace mining::item::_Recipe {

ItemRequirements::ItemRequirements(rt::Ref<rt::Object> iterator) : iterator(std::move(iterator)) {
  current = findNext();
}

rt::Ref<ItemCt> ItemRequirements::next() {
  rt::Ref<ItemCt> out = current;
  current = findNext();
  return out;
}

rt::Ref<ItemCt> ItemRequirements::findNext() {
  const rt::Dynamic it(iterator);
  while (Iteration::hasNext(it)) {
    auto r = Iteration::next(it).as<npc::Requirement>();
    if (!Recipe::isItem(r)) continue;
    // An id without an item lets the loop go on, so a null result means the walk has ended.
    if (rt::Ref<ItemInfo> item = ItemInfo::get(r->id)) return rt::make<ItemCt>(item, r->count);
  }
  return nullptr;
}

}  // namespace mining::item::_Recipe

RT_REGISTER(mining::item::_Recipe::ItemRequirements, "com.tamsinvoll.mining.item._Recipe.ItemRequirements",
            rt::Object)
void mining::item::_Recipe::ItemRequirements::__reflect(rt::ClassBuilder<ItemRequirements>& b) {
  using I = ItemRequirements;
  b.field("iterator", &I::iterator)
      .field("current", &I::current)
      .method("hasNext", &I::hasNext)
      .method("next", &I::next);
}
