#include "mining/ui/details/RecipeDetails.hpp"

#include "mining/item/ItemInfo.hpp"
#include "runtime/Reflect.hpp"

namespace mining::ui::details {

RecipeDetails::RecipeDetails(bool includeCost, const rt::Ref<orvex::common::mutables::Mutable>& divider)
    : Details(WIDTH), includeCost(includeCost), divider(divider) {}

void RecipeDetails::setItem(const rt::Dynamic& item) {
  setInfo(item, rt::self(this, &RecipeDetails::itemAdditional));
}

double RecipeDetails::itemAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width,
                                     double x, double y) {
  if (!includeCost) return y;
  rt::Dynamic info = getInfo();
  rt::Dynamic def = info.isNull() ? rt::Dynamic() : rt::Reflect::getProperty(info, rt::Atom("info"));
  if (auto d = def.as<item::ItemInfo>()) return d->addCost(sprite, width, x, y);
  return y;
}

}  // namespace mining::ui::details

RT_REGISTER(mining::ui::details::RecipeDetails, "com.tamsinvoll.mining.ui.details.RecipeDetails", mining::ui::Details)
void mining::ui::details::RecipeDetails::__reflect(rt::ClassBuilder<RecipeDetails>& b) {
  using D = RecipeDetails;
  b.ctor<bool, rt::Ref<orvex::common::mutables::Mutable>>(rt::opt(rt::Ref<orvex::common::mutables::Mutable>()))
      .field("includeCost", &D::includeCost)
      .field("divider", &D::divider)
      .method("setItem", &D::setItem)
      .method("itemAdditional", &D::itemAdditional);
}
