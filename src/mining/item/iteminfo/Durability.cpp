/*
 * Handles an item's wear: its durability, what it turns into when it breaks, and whether and how
 * it can be repaired. getBroken announces the break before it looks for a replacement, so the
 * notice is shown even if nothing is left of the item. notificationLabel supplies the icon and
 * name for this notice and for the ones built by getNotification.
 */
#include "mining/item/ItemInfo.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/EquipCost.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/iteminfo/Internal.hpp"
#include "mining/item/ItemMutable.hpp"
#include "mining/item/Storage.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/seam/NoticeSink.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/XmlAttr.hpp"
#include "orvexfl/ui/FormattedTooltip.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Std.hpp"

#include <cmath>

namespace mining::item {

using namespace iteminfo_detail;

int32_t ItemInfo::getDurability() {
  const rt::String d = get_attr(rt::String("durability"));
  return d.isNull() ? 0 : orvexfl::XmlAttr::parseInt(d);
}

rt::String ItemInfo::notificationLabel(const rt::String& name) {
  rt::Ref<orvex::common::mutables::Mutable> title = getName();
  // Without a language name the id stands for it.
  if (!title) title = rt::make<orvex::common::mutables::Static>(rt::Dynamic(id.isNull() ? rt::String("") : id));
  const rt::String shown = rt::make<ItemMutable>(title, name)->get().toStringOrNull();
  const rt::String icon = Item::getIconDisplay(rt::Ref<ItemInfo>(this), name);
  // Missing parts become empty text, so the label is not null even without an icon or a name.
  return (icon.isNull() ? rt::String("") : icon) + rt::String(" ") + (shown.isNull() ? rt::String("") : shown);
}

rt::Ref<Item> ItemInfo::getBroken(const rt::String& name) {
  rt::String text = orvex::common::Lang::getText(rt::String("common"), rt::String("broken"))->get().toStringOrNull();
  if (text.isNull()) text = rt::String("");
  text = text.replace(rt::String("{item}"),
                      rt::String("[color=ff2222]") + notificationLabel(name) + rt::String("[/color]"));
  mining::seam::NoticeSink::notify(
      rt::make<orvexfl::ui::FormattedTooltip>(0, 0, text, false, 0xFFFFFF, static_cast<int32_t>(0xAA000000u)));
  rt::Ref<ItemInfo> broken = get(get_attr(rt::String("broken")));
  if (!broken) return nullptr;
  // brokenValue sets the value of the replacement item; without it the replacement's own
  // durability is used.
  const rt::String bv = get_attr(rt::String("brokenValue"));
  const int32_t value = bv.isNull() ? broken->getDurability() : orvexfl::XmlAttr::parseInt(bv);
  return rt::make<Item>(broken, value, name);
}

void ItemInfo::repair(const rt::String& name, int32_t value, const rt::Ref<BaseInventory>& inventory) {
  // Without an inventory the item is taken to be worn by the local player, and the value in its
  // slot is changed by -value. If the slot, the player or the equipment is missing, nothing
  // happens.
  if (!inventory) {
    const rt::String slot = get_attr(rt::String("slot"));
    rt::Ref<Main> main = Main::current();
    rt::Ref<mining::Player> player = main ? rt::as<mining::Player>(main->player) : nullptr;
    if (slot.isNull() || !player || !player->equipment) return;
    player->equipment->increaseValue(player, slot, -value);
    return;
  }
  if (xml && xml->exists(rt::String("durability"))) inventory->changeValue(rt::Ref<ItemInfo>(this), name, value, 0);
}

// Either a repair attribute that names a loaded item or a repair child element will do. exists is
// used because it doesn't report an unknown id as an error; the child is then tried.
bool ItemInfo::canRepair() {
  const rt::String r = get_attr(rt::String("repair"));
  if (!r.isNull() && exists(r)) return true;
  return firstNamedChild(xml, "repair") != nullptr;
}

rt::Ref<item::Recipe> ItemInfo::getRepair(int32_t value, const rt::String& name, bool flag) {
  if (!canRepair()) return nullptr;
  return item::Recipe::createRepair(rt::Ref<ItemInfo>(this), value, name, flag);
}

bool ItemInfo::hasDecay() {
  rt::String steal = get_attr(rt::String("hpSteal"));
  // A projectile replaces the item as the source, even when it has no hpSteal itself; the answer
  // is then false whatever the item says. A negative steal such as -0.1 counts as decay.
  if (rt::Ref<orvexfl::IXml> p = firstNamedChild(xml, "projectile")) steal = p->get(rt::String("hpSteal"));
  if (steal.isNull()) return false;
  return rt::Std::parseFloat(steal) < 0;
}

int32_t ItemInfo::getStorage(const rt::Ref<mining::Player>& player) {
  if (!storage_p) return storage;
  rt::Ref<Storage> pool = EquipCost::getPool(player, get_attr(rt::String("eatStorage")));
  const int64_t max = pool ? pool->getMaxValue() : 0;
  // Rounded down after a 64-bit product: 10 percent of a pool of 55 is 5.5 and gives 5. Without a
  // pool the maximum is 0, and so is the result.
  return static_cast<int32_t>(std::floor(static_cast<double>(static_cast<int64_t>(storage) * max) / 100.0));
}

}  // namespace mining::item
