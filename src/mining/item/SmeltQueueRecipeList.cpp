/*
 * Keeps the counts in a map by recipe id and the order in an array, and changes the two together
 * so that a recipe with a count stands in the array once. Single counts change through set(),
 * which puts new recipes in front; read() fills both itself because it has to append. A count of 0
 * ends the record, so write() never emits one for an entry.
 */
#include "mining/item/SmeltQueueRecipeList.hpp"

#include <algorithm>

namespace mining::item::_SmeltQueue {

RecipeList::RecipeList() : map(rt::make<rt::StringMap<int32_t>>()), array(rt::make<rt::Array<rt::Ref<Recipe>>>()) {}

int32_t RecipeList::getById(const rt::String& id) const {
  const int32_t* n = map->find(id);
  return n ? *n : 0;
}

int32_t RecipeList::get(const rt::Ref<Recipe>& recipe) const { return recipe ? getById(recipe->id) : 0; }

bool RecipeList::set(const rt::Ref<Recipe>& recipe, int32_t count) {
  if (!recipe) rt::throwNullReference();
  if (count < 0) count = 0;
  const int32_t old = getById(recipe->id);
  if (count == old) return false;
  if (count != 0) {
    map->set(recipe->id, count);
    // Only a recipe coming from 0 enters the array. One already listed keeps its place, so adding
    // units to a waiting kind does not send it to the end of the line.
    if (old == 0) array->unshift(recipe);
  } else {
    map->remove(recipe->id);
    array->remove(recipe);
  }
  return true;
}

void RecipeList::clear() {
  map->clear();
  array->items().clear();
}

void RecipeList::copyFrom(const rt::Ref<RecipeList>& other) {
  if (!other) rt::throwNullReference();
  map = other->map->copy();
  array = other->array->copy();
}

void RecipeList::write(const rt::Ref<rt::io::Output>& out) {
  for (const rt::Ref<Recipe>& recipe : array->items()) {
    // The lower bound matters as much as the upper: a 0 here would be read back as the end of the
    // list.
    const int32_t count = std::clamp(get(recipe), 1, MAX_COUNT);
    out->writeUInt16(count);
    out->writeStr(recipe->id.isNull() ? rt::String("") : recipe->id);
  }
  out->writeUInt16(0);
}

void RecipeList::read(const rt::Ref<rt::io::Input>& in) {
  map = rt::make<rt::StringMap<int32_t>>();
  array->items().clear();
  for (;;) {
    const int32_t count = in->readUInt16();
    if (count == 0) break;
    const rt::String id = in->readStr();
    rt::Ref<Recipe> recipe = Recipe::get(id);
    if (!recipe) continue;
    const int32_t before = getById(recipe->id);
    if (before > 0) {
      // A repeated id (a damaged or hand-made record) becomes one entry.
      map->set(recipe->id, std::min(before + count, MAX_COUNT));
      continue;
    }
    map->set(recipe->id, count);
    // The record runs from index 0, so appending restores the order; going through set() would
    // reverse it.
    array->push(recipe);
  }
}

}  // namespace mining::item::_SmeltQueue

RT_REGISTER(mining::item::_SmeltQueue::RecipeList, "com.tamsinvoll.mining.item._SmeltQueue.RecipeList", rt::Object)
void mining::item::_SmeltQueue::RecipeList::__reflect(
    rt::ClassBuilder<mining::item::_SmeltQueue::RecipeList>& b) {
  using T = mining::item::_SmeltQueue::RecipeList;
  b.ctor<>()
      .field("map", &T::map)
      .field("array", &T::array)
      .method("set", &T::set)
      .method("get", &T::get)
      .method("getById", &T::getById)
      .method("isEmpty", &T::isEmpty)
      .method("clear", &T::clear)
      .method("copyFrom", &T::copyFrom)
      .method("write", &T::write)
      .method("read", &T::read);
}
