#pragma once
// A counted list of recipes, the waiting and the finished lists of a
// processing queue: the count of every recipe by id (a recipe with count 0
// is never present) and each recipe once in `array`, the one that entered
// last at index 0, so the queue takes the last element: first in, first
// out by kind.
//
// Record: for each recipe of `array` from index 0, the count as u16 (a
// count above 65,535 is written as 65,535) and the recipe id as a string;
// then a u16 0. Reading skips recipes that are not registered (their bytes
// consumed) and merges an id that repeats into one entry, its counts summed
// up to 65,535.

#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/io/Input.hpp"
#include "runtime/io/Output.hpp"

namespace mining::item::_SmeltQueue {

class RecipeList : public rt::Object {
 public:
  RT_CLASS(RecipeList)
  RecipeList();
  explicit RecipeList(rt::EmptyTag) {}

  // ---- fields, in declaration order ----
  rt::Ref<rt::StringMap<int32_t>> map;
  rt::Ref<rt::Array<rt::Ref<Recipe>>> array;

  // The largest count a record holds.
  static constexpr int32_t MAX_COUNT = 0xFFFF;

  // Sets the recipe's count (negative counts are 0); false when it was
  // already that count. A recipe entering the list goes to index 0; at 0 it
  // leaves both the map and the array.
  bool set(const rt::Ref<Recipe>& recipe, int32_t count);
  // The recipe's count, 0 when absent.
  int32_t get(const rt::Ref<Recipe>& recipe) const;
  int32_t getById(const rt::String& id) const;
  bool isEmpty() const { return array->length() == 0; }
  // Empties the list.
  void clear();
  // The other list's counts and order (the recipes themselves are shared).
  void copyFrom(const rt::Ref<RecipeList>& other);
  void write(const rt::Ref<rt::io::Output>& out);
  void read(const rt::Ref<rt::io::Input>& in);
};

}  // namespace mining::item::_SmeltQueue
