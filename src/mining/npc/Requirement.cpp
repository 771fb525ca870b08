#include "mining/npc/Requirement.hpp"

#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/StringTools.hpp"

namespace mining::npc {

Requirement::Requirement(const rt::Ref<rt::Xml>& xml) : xml(xml) {
  if (!xml) return;
  kind = xml->exists("type") ? xml->get("type") : rt::String("item");
  item = xml->get("item");
  if (rt::String c = xml->get("count"); !c.isNull()) {
    auto n = rt::parseInt(c.view());
    count = n ? *n : 0;
  }
}

Requirement::Requirement(rt::String kind, rt::String item, int32_t count)
    : kind(std::move(kind)), item(std::move(item)), count(count) {}

bool Requirement::keepsItems() const { return xml && xml->get("consume").view() == "false"; }

bool Requirement::isMet(const rt::Ref<rt::Object>& player, const rt::Ref<item::BaseInventory>& inventory) {
  if (kind.view() != "item") return true;
  rt::Ref<item::BaseInventory> inv = inventory;
  // Without an inventory the player's storehouse inventory counts (its own
  // items joined with the storehouse in reach), else its own.
  if (rt::Ref<Player> p = inv ? nullptr : rt::as<Player>(player)) {
    inv = p->storehouseInventory;
    if (!inv) inv = p->inventory;
  }
  rt::Ref<item::ItemInfo> info = item::ItemInfo::get(item);
  if (!info || !inv) return count <= 0;
  return inv->getItemCount(info) >= count;
}

void Requirement::useResources(const rt::Ref<item::BaseInventory>& inventory) {
  if (kind.view() != "item" || keepsItems() || !inventory) return;
  if (rt::Ref<item::ItemInfo> info = item::ItemInfo::get(item)) inventory->addItems(info, -count);
}

}  // namespace mining::npc

RT_REGISTER(mining::npc::Requirement, "com.tamsinvoll.mining.npc.Requirement", rt::Object)
void mining::npc::Requirement::__reflect(rt::ClassBuilder<Requirement>& b) {
  b.ctor<rt::Ref<rt::Xml>>()
      .field("kind", &Requirement::kind)
      .field("item", &Requirement::item)
      .field("count", &Requirement::count)
      .field("xml", &Requirement::xml)
      .method("isMet", &Requirement::isMet)
      .method("useResources", &Requirement::useResources);
}
