#pragma once
// Walks a processing queue's list in its array order, giving a
// `RecipeCount` (recipe, count, the side flag given) for each recipe.

#include "mining/item/RecipeCount.hpp"
#include "mining/item/SmeltQueueRecipeList.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item::_SmeltQueue {

class MapIterator : public rt::Object {
 public:
  RT_CLASS(MapIterator)
  MapIterator(const rt::Ref<RecipeList>& list, bool complete);
  explicit MapIterator(rt::EmptyTag) {}

  // The array walked (the list's at the start) and the next index.
  rt::Ref<rt::Array<rt::Ref<Recipe>>> iterator;
  int32_t index = 0;
  rt::Ref<RecipeList> list;
  bool complete = false;

  bool hasNext() const;
  rt::Ref<RecipeCount> next();
};

}  // namespace mining::item::_SmeltQueue
