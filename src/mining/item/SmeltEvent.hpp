#pragma once
// The event a processing queue dispatches when units of a recipe were
// queued ("add_items") or taken out of one of its lists ("remove_items"):
// the recipe, the number of units and the side flag (true: the recipe's
// created item, false: its requirements).

#include <cstdint>

#include "mining/item/Recipe.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"

namespace mining::item {

class SmeltEvent : public rt::Event {
 public:
  RT_CLASS(SmeltEvent)
  SmeltEvent(rt::Atom type, const rt::Ref<Recipe>& recipe, int32_t count, bool done);
  explicit SmeltEvent(rt::EmptyTag) : rt::Event(rt::EmptyTag{}) {}

  rt::Ref<Recipe> recipe;
  int32_t count = 0;
  bool done = false;

  static const rt::Atom ADD_ITEMS;
  static const rt::Atom REMOVE_ITEMS;
};

}  // namespace mining::item
