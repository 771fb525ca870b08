/*
 * Fills the detail pane with one entry and, when includeCost is set, adds its sell-price line
 * below. Both setters end in the base's setInfo. The getters and the price line then work from the
 * base's info field, so they describe the entry shown at the time of the call.
 */
#include "mining/ui/details/ItemDetails.hpp"

#include "mining/item/ItemType.hpp"

namespace mining::ui::details {

// Read once per pane, in the constructor: a new value reaches only panes built afterwards.
int32_t ItemDetails::WIDTH = 90;

ItemDetails::ItemDetails(bool includeCost) : Details(WIDTH), includeCost(includeCost) {}

void ItemDetails::setItem(const rt::Dynamic& item, const rt::Ref<rt::Function>& additional) {
  setInfo(item, additional);
}

void ItemDetails::setItemParent(const rt::Ref<item::ItemParent>& parent, const rt::Ref<rt::Function>& additional) {
  if (!parent || !parent->item) {
    setInfo(rt::Dynamic(), nullptr);
    return;
  }
  // The pane gets a fresh Item, so getItem returns this copy and not the stack entry.
  setInfo(rt::Dynamic(rt::make<item::Item>(parent->item, parent->value, parent->name)), additional);
}

rt::Dynamic ItemDetails::getItem() const { return info; }

rt::Ref<item::ItemInfo> ItemDetails::getItemInfo() { return item::ItemType::infoOf(info); }

// An Item comes back as itself, so changes to it reach the shown entry; other entries go through
// their definition.
rt::Ref<item::Item> ItemDetails::asItem() {
  if (info.isNull()) return nullptr;
  if (rt::Ref<item::Item> it = info.as<item::Item>()) return it;
  rt::Ref<item::ItemInfo> def = item::ItemType::infoOf(info);
  return def ? def->asItem() : nullptr;
}

// Returns the y for the next line, which is the y passed in when no price is drawn.
double ItemDetails::addAdditional(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width,
                                  double x, double y) {
  if (!includeCost) return y;
  rt::Ref<item::ItemInfo> def = getItemInfo();
  return def ? def->addCost(sprite, width, x, y) : y;
}

}  // namespace mining::ui::details

RT_REGISTER(mining::ui::details::ItemDetails, "com.tamsinvoll.mining.ui.details.ItemDetails", mining::ui::Details)
void mining::ui::details::ItemDetails::__reflect(rt::ClassBuilder<ItemDetails>& b) {
  using D = ItemDetails;
  b.ctor<bool>()
      .staticField("WIDTH", &D::WIDTH)
      .field("includeCost", &D::includeCost)
      .method("setItem", &D::setItem, rt::opt(rt::Ref<rt::Function>()))
      .method("setItemParent", &D::setItemParent, rt::opt(rt::Ref<rt::Function>()))
      .method("getItem", &D::getItem)
      .method("getItemInfo", &D::getItemInfo)
      .method("asItem", &D::asItem)
      .method("addAdditional", &D::addAdditional);
}
