// The window types of prompts, item lists, recipes, stations, portals and
// shops.
//
// Interim: only "shop" and "store" open their windows; every other type of
// this file opens nothing yet (null: the script goes on at once).
#include "mining/npc/NPCEventHandler.hpp"

#include <cmath>

#include "mining/Player.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/npc/NPCEventHandlerCommandSupportB.hpp"
#include "mining/structure/Market.hpp"
#include "mining/ui/ShopWindow.hpp"
#include "mining/ui/StoreWindow.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/MapEventHandler.hpp"
#include "runtime/Std.hpp"
#include "runtime/Trace.hpp"

namespace mining::npc {

rt::Ref<rt::Object> NPCEventHandler::windowBuild(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowChangeEquip(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowCount(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowCraft(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowDismantle(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowInput(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowItems(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowPortal(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowPrompt(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowRecipes(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowRepair(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowSmelter(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowStorehouse(const rt::Xml&, WindowArgs&) { return nullptr; }
rt::Ref<rt::Object> NPCEventHandler::windowUncraft(const rt::Xml&, WindowArgs&) { return nullptr; }

// The shop: its "item" children run to their end first as a script of their
// own, each adding an offer; a shop without a title opens nothing.
rt::Ref<rt::Object> NPCEventHandler::windowShop(const rt::Xml& x, WindowArgs& args) {
  if (!args.title) return nullptr;
  auto who = rt::as<mining::Player>(player);
  if (!who) return nullptr;
  auto offers = rt::make<rt::DynArray>();
  auto actions = rt::make<rt::DynStringMap>();
  actions->set(rt::String("item"), rt::Dynamic(shopEntry(offers)));
  rt::make<orvexfl::events::MapEventHandler>(rt::make<orvexfl::XmlPath>(x, nodePath()), actions, vars)->start();
  return rt::make<ui::ShopWindow>(who, rt::Ref<rt::Object>(args.root), offers, command_b::attr(x, "currencyIcon"),
                                  command_b::attr(x, "currency"), args.title, x.wrap(x.node()));
}

// The market's store window over the script's stock (the "inventory"
// attribute, evaluated), the element's "buy" categories and its "price" (1
// when absent or not a number), the player's side joined with the
// storehouse. A stock that is no inventory opens nothing and is logged.
rt::Ref<rt::Object> NPCEventHandler::windowStore(const rt::Xml& x, WindowArgs& args) {
  auto who = rt::as<mining::Player>(player);
  const rt::String expr = command_b::attr(x, "inventory");
  auto stock = rt::as<item::Inventory>(command_b::evaluated(expr, vars).as<rt::Object>());
  if (!who || !stock) {
    RT_TRACE(rt::Dynamic(rt::String("Store window: \"inventory\" is no inventory: ") +
                         (expr.isNull() ? rt::String("(none)") : expr)));
    return nullptr;
  }
  double price = 1;
  if (const rt::String p = command_b::attr(x, "price"); !p.isNull()) {
    const double v = rt::Std::parseFloat(p);
    if (std::isfinite(v)) price = v;
  }
  rt::Ref<item::BaseInventory> side = who->storehouseInventory ? rt::Ref<item::BaseInventory>(who->storehouseInventory)
                                                               : rt::Ref<item::BaseInventory>(who->inventory);
  return rt::create<ui::StoreWindow>(
      who, side, rt::Ref<item::BaseInventory>(stock), rt::Ref<rt::Object>(args.root),
      structure::Market::getTypes(rt::make<orvexfl::XmlPath>(x.wrap(x.node()), rt::String(""))), price,
      rt::Ref<rt::StringMap<rt::String>>());
}

}  // namespace mining::npc
