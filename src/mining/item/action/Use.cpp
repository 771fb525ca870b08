// The branches that act on the player and its items by themselves: the
// scripted use, eating, feeding, stat modifiers and equipping.
#include "mining/item/Action.hpp"

#include "mining/Player.hpp"
#include "mining/Stat.hpp"
#include "mining/Stats.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/EquipmentSlots.hpp"
#include "mining/item/FeedItem.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemData.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemParent.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvex/common/mutable/Concat2.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/CapturedFunction.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/Std.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Trace.hpp"

namespace mining::item::action_detail {

namespace {

const rt::String kDurability("durability"), kConsume("consume"), kCost("cost"), kCloseWindow("closeWindow"),
    kFalse("false"), kFull("full");

// The full durability the item's definition gives. A null definition, a missing attribute and text
// that does not parse as a number all end as 0, so callers can calculate with the result
// unchecked.
int32_t useDurabilityOf(const rt::Ref<ItemInfo>& info) {
  if (!info || !info->xml || !info->xml->exists(kDurability)) return 0;
  const rt::Dynamic n = rt::Std::parseInt(info->xml->get(kDurability));
  return n.isNull() ? 0 : n.toInt();
}

// Runs a script of the use; a failure is traced with the script and
// counts as null.
rt::Dynamic runScript(const rt::String& script, const rt::Ref<rt::DynStringMap>& vars) {
  try {
    return orvexfl::events::EventHandler::_execute(script, vars);
  } catch (const rt::LimitExceeded&) {
    // This handler has to stand before the catch-all. Otherwise a script that exceeds its limit
    // would count as a null result and the use would simply carry on.
    throw;
  } catch (...) {
    RT_TRACE(rt::Dynamic(rt::String("Script Error: ") + rt::currentExceptionValue().toString() + rt::String("\n") +
                         orvex::common::Lang::escape(script)));
    return rt::Dynamic();
  }
}

// Wears (or mends, for a negative amount) the used item by `amount`.
void changeDurability(const UseContext& u, int32_t amount) {
  // A holder changes its own item; the player's inventory is searched only when the used item has
  // no such holder.
  if (auto* holder = dynamic_cast<ItemValue*>(u.itemvalue.as<rt::Object>().get())) {
    holder->increaseValue(rt::Dynamic(u.player), amount);
  } else if (rt::Ref<Inventory> inventory = u.player->inventory) {
    // The lookup goes by the value and name still in the cells, so it must come before the cells
    // are updated at the end.
    rt::Ref<Item> held = inventory->selectItem(u.item, u.cells->value, u.cells->name);
    if (held && held->info && held->info->xml && held->info->xml->exists(kDurability)) {
      // Read once up front, so that both calls below work from the same start value whatever the
      // first one does to the held item.
      const int32_t old = held->value;
      inventory->changeValue(held->info, held->getNameStr(), old, old + amount);
      if (amount != 0) held->setValue(old + amount);
    }
  }
  // The cells follow on every path, even if no stack was found, because later calls in the same
  // use calculate from them.
  u.cells->value += amount;
}

}  // namespace

// Runs in a fixed order: fill the variables, run the "consume" script, run the "cost" script, then
// hand the action's child elements to openAfter. All of them share one variable map, so what an
// earlier script sets is visible to the later ones. The result is true only if the "consume"
// script gave true.
bool useScripted(const UseContext& u) {
  if (!u.action || !u.action->xml) return false;
  rt::Ref<orvexfl::IXml> x = u.action->xml;
  rt::Ref<rt::DynStringMap> vars = orvexfl::events::EventHandler::createVariables();
  if (u.player) npc::NPCEventHandler::setPlayerVariables(vars, u.player);
  const int32_t maxDurability = useDurabilityOf(u.item);
  vars->set(rt::String("maxDurability"), rt::Dynamic(maxDurability));
  // The cell counts wear, while scripts see what is left: with a maximum of 100 and a value of 30
  // they read 70.
  vars->set(rt::String("durability"), rt::Dynamic(maxDurability - u.cells->value));
  vars->set(rt::String("name"), rt::Dynamic(u.cells->name));
  // The functions act on the cells: on the value and name the item has when
  // they run. They reach the map weakly, which holds them. The player, the
  // window and the item's holder are traced captures: the map ends up with
  // the window (its close callback below), so a window dropped before it
  // slid out is a cycle the collector frees.
  UseContext held = u;
  // These three are emptied so that the plain C++ closure holds no strong reference the collector
  // cannot see. The helper `use` puts them back from the traced captures on each call.
  held.player = nullptr;
  held.window = rt::Dynamic();
  held.itemvalue = rt::Dynamic();
  const auto traced = [&u](rt::CapturedFunction::Body body) {
    return rt::Dynamic(rt::make<rt::CapturedFunction>(
        std::initializer_list<rt::Dynamic>{rt::Dynamic(u.player), u.window, u.itemvalue}, std::move(body)));
  };
  // The indexes must match the order of the capture list in `traced`: player, window, holder.
  auto use = [held](const rt::DynArray& c) {
    UseContext w = held;
    w.player = c.get(0).as<mining::Player>();
    w.window = c.get(1);
    w.itemvalue = c.get(2);
    return w;
  };
  // Takes the item at the moment a script calls it, independently of the verdict returned at the
  // end.
  vars->set(rt::String("consume"),
            traced([use](const rt::DynArray& c, rt::Args) { return rt::Dynamic(takeUsed(use(c))); }));
  rt::WeakRef<rt::DynStringMap> weak(vars.get());
  vars->set(rt::String("setDurability"),
            traced([use, weak](const rt::DynArray& c, rt::Args a) {
              const UseContext w = use(c);
              const int32_t d = rt::arg(a, 0).toInt();
              if (rt::Ref<rt::DynStringMap> m = weak.lock()) m->set(rt::String("durability"), rt::Dynamic(d));
              // Turns the wanted remainder into a change of wear. With a maximum of 100 and a
              // value of 30, setDurability(50) gives 100 - 30 - 50 = 20, so the value becomes 50
              // and 50 is left. Asking for 90 gives -20, which mends.
              changeDurability(w, useDurabilityOf(w.item) - w.cells->value - d);
              return rt::Dynamic();
            }));
  vars->set(rt::String("setName"),
            traced([use, weak](const rt::DynArray& c, rt::Args a) {
              const UseContext w = use(c);
              const rt::String n = rt::arg(a, 0).toStringOrNull();
              if (rt::Ref<rt::DynStringMap> m = weak.lock()) m->set(rt::String("name"), rt::Dynamic(n));
              if (auto* holder = dynamic_cast<ItemValue*>(w.itemvalue.as<rt::Object>().get()))
                holder->setName(rt::Dynamic(w.player), n);
              else if (w.player->inventory)
                w.player->inventory->changeName(w.item, w.cells->value, w.cells->name, n);
              // Set last, because changeName above is still given the old name to find the stack
              // by.
              w.cells->name = n;
              return rt::Dynamic();
            }));
  const rt::Dynamic verdict = runScript(x->get(kConsume), vars);
  // Only a real boolean true counts. A failed script yields null and a script returning 1 yields a
  // number, and neither consumes the item.
  const bool consume = verdict.isBool() && verdict.toBool();
  if (x->exists(kCost)) {
    // Runs after the "consume" script, so the cost is added to whatever value that script left. A
    // cost of 5 on a value of 30 gives 35; a negative cost mends.
    const rt::Dynamic cost = runScript(x->get(kCost), vars);
    changeDurability(u, cost.toInt());
  }
  rt::Ref<ItemInfo> item = u.item;
  // Traced too: it becomes the window's close callback and holds the map.
  auto opener = rt::make<rt::CapturedFunction>(
      std::initializer_list<rt::Dynamic>{rt::Dynamic(u.player), rt::Dynamic(vars)},
      [x, item](const rt::DynArray& c, rt::Args) {
        // The child elements run with the same map, so they can still call consume, setDurability
        // and setName, possibly after this function has returned. The capture indexes are 0 for
        // the player and 1 for the map.
        npc::NPCEventHandler::runAll(rt::make<npc::NPCEventHandler>(
            x->elements(), c.get(0).as<rt::Object>(), rt::Dynamic(item), nullptr, c.get(1).as<rt::DynStringMap>(),
            rt::Dynamic()));
        return rt::Dynamic();
      },
      true);
  // A missing "closeWindow" counts as yes; only the exact text "false" turns it off.
  openAfter(u.window, opener, x->get(kCloseWindow) != kFalse);
  return consume;
}

// The result is false on every path: eating and dropping go through the entry built here, not
// through the return value.
bool eat(const UseContext& u) {
  rt::Ref<mining::Player> player = u.player;
  // A player without the "full" stat, or with it at 0 or below, may eat.
  if (player->stats && player->stats->stats && player->stats->stats->exists(kFull) &&
      player->stats->getInt(kFull) > 0) {
    player->showWarning(rt::Dynamic(text("common", "full")));
    return false;
  }
  // Stays 0 when there is no inventory or no stack of the item in it.
  int32_t count = 0;
  if (player->inventory)
    if (rt::Ref<ItemData> stack = player->inventory->getItem(u.item))
      count = stack->getValueCount(u.cells->value, u.cells->name);
  auto entry = rt::make<ItemParent>(rt::Ref<BaseInventory>(player->inventory), u.item, count, u.cells->value,
                                    u.cells->name);
  // Without a window there is no prompt, and the player eats at once with no count given.
  if (u.window.isNull()) {
    player->eat(entry);
    return false;
  }
  const int32_t most = player->getMaxEat(entry);
  if (most > 0) {
    // The eat prompt shows what the chosen count gives; confirming eats it.
    auto eatCount = rt::nativeFunction([player, entry](rt::Args a) {
      return rt::Dynamic(player->eat(entry, rt::arg(a, 0).toInt()));
    });
    showOnUI(mining::seam::WindowOpener::open("eatPrompt", {uiContainer(), player, rt::Dynamic(entry), most, eatCount}));
    return false;
  }
  // Nothing useful to gain: offer to drop instead, asking how many.
  auto dropCount = rt::nativeFunction([player, entry](rt::Args a) {
    player->drop(entry, rt::arg(a, 0).toInt());
    return rt::Dynamic();
  });
  // The questions are nested: confirming the first prompt opens the count prompt, and only
  // confirming that one drops anything.
  auto askDrop = rt::nativeFunction([entry, dropCount](rt::Args) {
    showOnUI(mining::seam::WindowOpener::open("itemCountPrompt", {uiContainer(), rt::Dynamic(entry), entry->count,
                                                    rt::Ref<orvex::common::mutables::Mutable>(text("common", "drop")), 1,
                                                    dropCount}));
    return rt::Dynamic();
  });
  auto question = rt::make<orvex::common::mutables::Concat2>(text("warning", "no_effect"),
                                                             text("warning", "drop_instead"), rt::String("\n"));
  showOnUI(mining::seam::WindowOpener::open("prompt", {uiContainer(), question, askDrop}));
  return false;
}

bool feed(const UseContext& u, bool all) {
  rt::Ref<rt::Function> fastFeed;
  // A single feeding without a window passes a null function instead.
  if (all || !u.window.isNull())
    fastFeed = rt::nativeFunction([](rt::Args a) {
      return rt::Dynamic(FeedItem::fastFeedDefault(rt::arg(a, 0), rt::arg(a, 1)));
    });
  // The object is not kept, so constructing it is what starts the feeding.
  rt::make<FeedItem>(u.action, rt::Ref<rt::Object>(u.player), u.item, u.cells->value, u.cells->name,
                     u.itemvalue.as<rt::Object>(), u.incStorehouse, fastFeed, nullptr, nullptr);
  return false;
}

// True only if the player took the modifier; otherwise a message is shown and the result is false.
bool applyMod(const UseContext& u) {
  if (u.player->applyMod(rt::Dynamic(u.item))) return true;
  rt::Ref<orvex::common::MutableString> warning = text("warning", "no_effect");
  mining::seam::WindowOpener::open("dialogue.show", {warning ? warning->get().toStringOrNull() : rt::String()});
  return false;
}

bool equip(const UseContext& u) {
  if (!u.player->inventory || !u.player->equipment) return false;
  // Selects the held item with exactly this value and name, so among several of the same kind the
  // used one is equipped. If none matches, nothing happens.
  if (rt::Ref<Item> held = u.player->inventory->selectItem(u.item, u.cells->value, u.cells->name))
    u.player->equipment->equip(held, rt::Dynamic(u.player));
  return false;
}

}  // namespace mining::item::action_detail
