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
#include "mining/seam/WindowOpener.hpp"
#include "mining/structure/Market.hpp"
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
  return seam::WindowOpener::open("shop", {rt::Dynamic(player), rt::Dynamic(args.root), rt::Dynamic(offers),
                                           rt::Dynamic(attr(x, "currencyIcon")), rt::Dynamic(attr(x, "currency")),
                                           rt::Dynamic(args.title), rt::Dynamic(x.wrap(x.node()))});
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
  return seam::WindowOpener::open(
      "store", {rt::Dynamic(player), rt::Dynamic(side), rt::Dynamic(stock), rt::Dynamic(args.root),
                rt::Dynamic(structure::Market::getTypes(window_detail::elementPath(*this, x))), rt::Dynamic(price),
                rt::Dynamic()});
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
    return seam::WindowOpener::open("limitTransfer",
                                    {rt::Dynamic(player), rt::Dynamic(from), rt::Dynamic(limited), rt::Dynamic(mine),
                                     rt::Dynamic(title), rt::Dynamic(root), rt::Dynamic(player->capacity),
                                     rt::Dynamic(limit), rt::Dynamic(element)});
  }
  if (args.includeStorehouse) {
    rt::Ref<world::Area> area =
        player->vehicle ? player->vehicle->getArea() : player->getArea();
    return seam::WindowOpener::open("toggleTransfer",
                                    {rt::Dynamic(player), rt::Dynamic(storage), rt::Dynamic(title), rt::Dynamic(root),
                                     rt::Dynamic(weight), rt::Dynamic(area), rt::Dynamic(0), rt::Dynamic(element)});
  }
  return seam::WindowOpener::open("transfer", {rt::Dynamic(player), rt::Dynamic(from), rt::Dynamic(storage),
                                               rt::Dynamic(mine), rt::Dynamic(title), rt::Dynamic(root),
                                               rt::Dynamic(player->capacity), rt::Dynamic(weight), rt::Dynamic(24),
                                               rt::Dynamic(true), rt::Dynamic(0), rt::Dynamic(element)});
}

}  // namespace mining::npc
