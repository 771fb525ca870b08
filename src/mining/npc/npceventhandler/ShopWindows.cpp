// The trading and storage windows scripts open: the shop (offers listed by
// the element's "item" children, run as a script of their own), the store
// (a buyer at a price factor) and the storehouse in its three forms.
#include "mining/npc/NPCEventHandler.hpp"

#include <algorithm>

#include <cmath>

#include "mining/ElementValue.hpp"
#include "mining/Player.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/CompoundInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "mining/npc/npceventhandler/WindowSupport.hpp"
#include "mining/structure/Market.hpp"
#include "mining/ui/LimitTransferInventory.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "mining/ui/ToggleTransferInventory.hpp"
#include "mining/ui/TransferInventory.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"
#include "orvex/common/Lang.hpp"
#include "orvex/common/mutable/Static.hpp"
#include "orvexfl/ContainerSprite.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

using command_b::attr;
using handler_detail::captured;
using orvex::common::Lang;
using orvex::common::mutables::Mutable;

rt::Ref<rt::Function> NPCEventHandler::shopEntry(const rt::Ref<rt::DynArray>& entries) {
  return captured({rt::Dynamic(entries)}, [](const rt::DynArray& c, rt::Args a) {
    auto list = c.get(0).as<rt::DynArray>();
    if (!list) rt::throwNullReference();
    const rt::Dynamic element = rt::arg(a, 0);
    rt::Ref<item::ItemInfo> info = item::ItemInfo::get(ElementValue::attr(element, rt::String("id")));
    if (!info) return rt::Dynamic();
    const int32_t count = rt::parseInt(ElementValue::attr(element, rt::String("cost")).view()).value_or(0);
    int32_t value = 0;
    if (ElementValue::exists(element, rt::String("value"))) {
      const rt::String durability = info->xml ? info->xml->get(rt::String("durability")) : rt::String();
      const int64_t full = std::max<int64_t>(0, rt::parseInt(durability.view()).value_or(0));
      const int64_t less = rt::parseInt(ElementValue::attr(element, rt::String("value")).view()).value_or(0);
      // What is left of the item's durability: never below nothing, never
      // more than a new item has (a negative "value" would sell an item
      // better than new).
      value = static_cast<int32_t>(std::clamp<int64_t>(full - less, 0, std::min<int64_t>(full, 65535)));
    }
    rt::String name;
    if (auto xml = element.as<rt::Xml>()) name = item::Recipe::nameFromElement(*xml, nullptr);
    else if (auto view = element.as<orvexfl::IXml>()) name = item::Recipe::getNameFromXML(view, nullptr);
    list->push(rt::Dynamic(rt::make<item::ItemValueCt>(info, count, value, name, true)));
    return rt::Dynamic();
  });
}

rt::Ref<rt::Object> NPCEventHandler::windowShop(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  // A shop is named by its title; without one it opens nothing.
  if (!args.title) {
    warnMissing(x, "shop", "title");
    return nullptr;
  }
  if (!player) return nullptr;
  // The children run to their end first: every "item" adds an offer, the
  // other elements are ordinary script (conditions, groups, choices).
  auto offers = rt::make<rt::DynArray>();
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(rt::String("item"), rt::Dynamic(shopEntry(offers)));
  rt::make<orvexfl::events::MapEventHandler>(window_detail::elementPath(*this, x), actions, vars)->start();
  return rt::make<ui::ShopWindow>(player, rt::Ref<rt::Object>(args.root), offers, attr(x, "currencyIcon"),
                                  attr(x, "currency"), args.title, x.wrap(x.node()));
}

rt::Ref<rt::Object> NPCEventHandler::windowStore(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  rt::Ref<item::BaseInventory> side = args.includeStorehouse && player->storehouseInventory
                                          ? rt::Ref<item::BaseInventory>(player->storehouseInventory)
                                          : rt::Ref<item::BaseInventory>(player->inventory);
  // The store's stock; a value that is no inventory leaves nothing to trade
  // with.
  auto stock = evalGuarded(x, "inventory").as<item::Inventory>();
  if (!stock) {
    warnMissing(x, "store", "inventory");
    return nullptr;
  }
  double price = 1;
  if (x.exists(rt::String("price"))) {
    price = rt::parseFloat(attr(x, "price").view());
    // A price factor that is no number (or none at all) would price every
    // item at nothing or at no number: it counts as 1.
    if (!std::isfinite(price)) price = 1;
  }
  return rt::create<ui::StoreWindow>(player, side, rt::Ref<item::BaseInventory>(stock), rt::Ref<rt::Object>(args.root),
                                     structure::Market::getTypes(window_detail::elementPath(*this, x)), price,
                                     rt::Ref<rt::StringMap<rt::String>>());
}

rt::Ref<rt::Object> NPCEventHandler::windowStorehouse(const rt::Xml& x, WindowArgs& args) {
  auto player = rt::as<Player>(this->player);
  if (!player) return nullptr;
  auto storage = evalGuarded(x, "inventory").as<item::BaseInventory>();
  auto from = evalGuarded(x, "from").as<item::BaseInventory>();
  if (!from) from = player->inventory;
  if (!storage) {
    warnMissing(x, "storehouse", "inventory");
    return nullptr;
  }
  rt::Ref<Mutable> weight;
  if (x.exists(rt::String("to_weight")))
    weight = rt::make<orvex::common::mutables::Static>(rt::Dynamic(evalInt(attr(x, "to_weight"), vars)));
  rt::Ref<Mutable> title = args.title;
  if (!title) title = Lang::getText(rt::String("common"), rt::String("storehouse"));
  rt::Ref<Mutable> mine = Lang::getText(rt::String("common"), rt::String("inventory"));
  rt::Ref<rt::Xml> element = x.wrap(x.node());
  rt::Ref<rt::Object> root(args.root);
  if (auto limited = rt::as<item::Inventory>(storage); limited && x.exists(rt::String("max_weight"))) {
    const int32_t limit = evalInt(attr(x, "max_weight"), vars);
    return rt::create<ui::LimitTransferInventory>(rt::Ref<rt::Object>(player), from, limited, mine, title, root,
                                                  player->capacity, limit, element);
  }
  if (args.includeStorehouse) {
    rt::Ref<world::Area> area =
        player->vehicle ? player->vehicle->getArea() : player->getArea();
    return rt::create<ui::ToggleTransferInventory>(rt::Ref<rt::Object>(player), storage, title, root, weight, area, 0,
                                                   element);
  }
  return rt::create<ui::TransferInventory>(rt::Ref<rt::Object>(player), from, storage, mine, title, root,
                                           player->capacity, weight, 24, true, 0, element);
}

}  // namespace mining::npc
