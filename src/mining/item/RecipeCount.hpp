#pragma once
// One entry of a processing queue's lists as windows and tooltips show it:
// the recipe, the number of units and the side flag (`complete`: the entry
// stands for the recipe's created item; otherwise for its requirements).
// Its name, element, information lines and item are the created entry's;
// its icon is the created entry's when complete, else the recipe's
// incomplete icon, 4 pixels to the right. So item lists take it like an
// item stack.

#include <cstdint>

#include "mining/item/ItemType.hpp"
#include "mining/item/Recipe.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::item {

class RecipeCount : public rt::Object, public ItemType {
 public:
  RT_CLASS(RecipeCount)
  RecipeCount(const rt::Ref<Recipe>& recipe, int32_t count, bool complete);
  explicit RecipeCount(rt::EmptyTag) {}

  rt::Ref<Recipe> recipe;
  int32_t count = 0;
  bool complete = false;

  rt::Dynamic getName() override;
  rt::Dynamic createIcon() override;
  rt::Dynamic getElement() override;
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                 double y) override;
  rt::Ref<ItemInfo> getInfo() override;
};

}  // namespace mining::item
