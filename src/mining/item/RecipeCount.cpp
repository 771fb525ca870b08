/*
 * Lets item lists show a recipe entry by passing each display call on to the recipe's created
 * stack. Every forwarding call tests both the recipe and its created stack first, and answers with
 * an empty value, null or the unchanged y when either is missing. The flag `complete` affects
 * createIcon alone, and the count is carried for readers without changing what these methods
 * return.
 */
#include "mining/item/RecipeCount.hpp"

#include "mining/seam/ItemPictures.hpp"


namespace mining::item {

RecipeCount::RecipeCount(const rt::Ref<Recipe>& r, int32_t n, bool c) : recipe(r), count(n), complete(c) {}

// A recipe that creates nothing (a fuel recipe, a missing item) has no
// created entry: it shows no name, icon or lines.

rt::Dynamic RecipeCount::getName() { return recipe && recipe->creates ? recipe->creates->getName() : rt::Dynamic(); }

rt::Dynamic RecipeCount::createIcon() {
  if (complete) return recipe && recipe->creates ? recipe->creates->createIcon() : rt::Dynamic();
  rt::Ref<platform::display::DisplayObject> icon = seam::ItemPictures::incompleteIcon(recipe);
  if (!icon) return rt::Dynamic();
  // The shift is relative to where the picture already stands: one delivered at x 2 ends at x 6.
  icon->set_x(icon->get_x() + 4);
  return rt::Dynamic(icon);
}

rt::Dynamic RecipeCount::getElement() {
  return recipe && recipe->creates ? recipe->creates->getElement() : rt::Dynamic();
}

double RecipeCount::addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& target, double width, double x,
                            double y) {
  // Handing y back unchanged means the entry takes up no height, so whatever the caller draws next
  // starts at the same line.
  return recipe && recipe->creates ? recipe->creates->addInfo(target, width, x, y) : y;
}

rt::Ref<ItemInfo> RecipeCount::getInfo() { return recipe && recipe->creates ? recipe->creates->item : nullptr; }

}  // namespace mining::item

RT_REGISTER(mining::item::RecipeCount, "com.tamsinvoll.mining.item.RecipeCount", rt::Object)
void mining::item::RecipeCount::__reflect(rt::ClassBuilder<mining::item::RecipeCount>& b) {
  using T = mining::item::RecipeCount;
  b.ctor<rt::Ref<Recipe>, int32_t, bool>()
      .implements(ItemType::__staticClass())
      .field("recipe", &T::recipe)
      .field("count", &T::count)
      .field("complete", &T::complete)
      .method("getName", &T::getName)
      .method("createIcon", &T::createIcon)
      .method("getElement", &T::getElement)
      .method("addInfo", &T::addInfo)
      .method("getInfo", &T::getInfo);
}
