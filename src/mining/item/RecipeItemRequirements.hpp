#pragma once
// The item requirements of a recipe (`Recipe::getItemRequirements`): for each
// requirement of kind "item" whose id names a registered item, in order, a
// new `ItemCt` of that item and the requirement's count. Other kinds are
// skipped, and so are ids that are not registered (reported by the item
// registry, "No Item found: " + id). The next entry is computed ahead.

#include "mining/item/ItemCt.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item::_Recipe {

class ItemRequirements : public rt::Object {
 public:
  RT_CLASS(ItemRequirements)

  ItemRequirements() = default;
  explicit ItemRequirements(rt::Ref<rt::Object> iterator);

  // An iterator (hasNext/next) over the requirements walked.
  rt::Ref<rt::Object> iterator;
  rt::Ref<ItemCt> current;

  bool hasNext() const { return !current.isNull(); }
  rt::Ref<ItemCt> next();

 private:
  rt::Ref<ItemCt> findNext();
};

}  // namespace mining::item::_Recipe
