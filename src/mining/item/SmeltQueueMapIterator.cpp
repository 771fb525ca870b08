/*
 * Hands out a list's recipes one by one from a copy of its array made at construction, while the
 * counts come from the live list.
 */
#include "mining/item/SmeltQueueMapIterator.hpp"

namespace mining::item::_SmeltQueue {

MapIterator::MapIterator(const rt::Ref<RecipeList>& l, bool c) : list(l), complete(c) {
  if (!list) rt::throwNullReference();
  // A snapshot, so that taking units out while walking skips nothing.
  iterator = list->array->copy();
}

bool MapIterator::hasNext() const { return iterator && index < iterator->length(); }

rt::Ref<RecipeCount> MapIterator::next() {
  if (!hasNext()) return nullptr;
  rt::Ref<Recipe> r = iterator->get(index++);
  // The count is looked up now, so a recipe taken out since the start still comes up, with count
  // 0, and one added since is not visited.
  return rt::make<RecipeCount>(r, list->get(r), complete);
}

}  // namespace mining::item::_SmeltQueue

RT_REGISTER(mining::item::_SmeltQueue::MapIterator, "com.tamsinvoll.mining.item._SmeltQueue.MapIterator", rt::Object)
void mining::item::_SmeltQueue::MapIterator::__reflect(
    rt::ClassBuilder<mining::item::_SmeltQueue::MapIterator>& b) {
  using T = mining::item::_SmeltQueue::MapIterator;
  b.ctor<rt::Ref<RecipeList>, bool>()
      .field("iterator", &T::iterator)
      .field("list", &T::list)
      .field("complete", &T::complete)
      .method("hasNext", &T::hasNext)
      .method("next", &T::next);
}
