// The item-action dispatcher: one use of an item runs the branch of its
// action's id and, when the branch reports the item used up, one item goes.
#include "mining/item/Action.hpp"

#include "mining/Player.hpp"
#include "mining/item/action/Internal.hpp"
#include "mining/item/ActionTransformOther.hpp"
#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/InventoryValue.hpp"
#include "mining/item/Item.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/item/ItemValue.hpp"
#include "mining/item/ItemValueCt.hpp"
#include "mining/item/Use.hpp"
#include "mining/seam/WindowOpener.hpp"
#include "orvexfl/Window.hpp"
#include "runtime/Std.hpp"

namespace mining::item {

namespace action_detail {

// Compares an action's id against a fixed chain of names and hands one shared `UseContext` to the
// matching branch. A branch that answers true has used the item up, and `Action::use` then calls
// `takeUsed`, which goes by the cells as the branch left them. Branches that open a prompt or
// window answer false, so nothing is taken here for them. `_use` runs the same chain but takes
// nothing, whatever the branch answers.
bool takeUsed(const UseContext& u) {
  if (!u.player) return false;
  // The holder comes before any inventory. A null `itemvalue`, or one that is not an `ItemValue`,
  // falls through to the inventories below.
  if (auto* holder = dynamic_cast<ItemValue*>(u.itemvalue.as<rt::Object>().get())) {
    // An emptied holder ends the search. Going on to the inventory would take a different copy of
    // the item than the one used.
    if (!holder->getItem(rt::Dynamic(u.player))) return false;
    holder->remove(rt::Dynamic(u.player));
    return true;
  }
  const int32_t value = u.cells->value;
  const rt::String& name = u.cells->name;
  // The inventory the item came from: the player's own when it holds one,
  // else the inventory for item operations (a ridden vehicle's, the nearby
  // storage).
  if (u.player->inventory && u.player->inventory->getItemValueCount(u.item, value, name) > 0)
    return u.player->inventory->addItems(u.item, -1, value, name);
  // The count is checked before `addItems` here as well, so an inventory without a matching item
  // is not asked to give one.
  rt::Ref<BaseInventory> other = u.player->getInv(u.incStorehouse);
  if (other && other->getItemValueCount(u.item, value, name) > 0) return other->addItems(u.item, -1, value, name);
  return false;
}

void openAfter(const rt::Dynamic& window, const rt::Ref<rt::Function>& opener, bool close) {
  rt::Ref<orvexfl::Window> w = window.as<orvexfl::Window>();
  // Without a window, or with `close` false, the opener runs at once and an open window stays
  // open.
  if (close && w) {
    // The opener runs once the window has slid out.
    w->onClose = opener;
    w->close();
    return;
  }
  if (opener) rt::callFunction(rt::Dynamic(opener), {});
}

}  // namespace action_detail

namespace {

using action_detail::UseContext;

// Besides the ids, the list holds attribute names and a value read from the element:
// `kUnderwater`, `kDispatchTrue`, `kInto`, `kValue` and `kExtra`.
const rt::String kApplyMod("applyMod"), kBuild("build"), kDismantle("dismantle"), kPlant("plant"), kUpgrade("upgrade"),
    kEat("eat"), kEquip("equip"), kFeed("feed"), kFeedAll("feed_all"), kFill("fill"), kPlace("place"),
    kTransform("transform"), kTransformOther("transform_other"), kUse("use"), kCollectRail("collect_rail"),
    kPlaceRail("place_rail"), kFire("fire"), kSetProjectile("setProjectile"), kCraft("craft"), kRepair("repair"),
    kRename("rename"), kMagicBox("magic_box"), kUnderwater("underwater"), kDispatchTrue("true"), kInto("into"),
    kValue("value"), kExtra("extra");

// "place" puts down the world object the item stands for: its own object
// definition (every item has one, made with the item), or the one its
// custom name's parameter "a" names. A block item ("block" type) therefore
// stands in the world as its item object at the player's feet, picked up
// again by operating it.
bool place(const UseContext& u, bool underwater) {
  if (!Action::accessArea(u.player, underwater)) return false;
  // `doPlace` answers true only for traps. Other objects take their item and update the player
  // from their own callback, so the update below and the take in `Action::use` do not happen
  // twice.
  if (!Action::doPlace(u.player, u.item, u.cells->value, u.cells->name, u.window, u.itemvalue, u.xml)) return false;
  Action::updatePlayer(u.player, u.window);
  return true;
}

void fill(const UseContext& u, bool underwater) {
  if (!Action::accessArea(u.player, underwater)) return;
  rt::Ref<mining::Player> player = u.player;
  rt::Ref<orvexfl::IXml> x = u.xml;
  // The closure copies the two references instead of capturing `u`, because the direction may be
  // chosen after this use has returned. `tryFill` ignores any answer but the four direction words.
  auto chosen = rt::nativeFunction([player, x](rt::Args a) {
    Action::tryFill(player, x, rt::arg(a, 0).toString());
    return rt::Dynamic();
  });
  // The prompt puts itself on the transition layer.
  mining::seam::WindowOpener::open("getDir", {rt::Dynamic(action_detail::text("common", "select_dir")), chosen});
}

void transform(const UseContext& u) {
  rt::Ref<orvexfl::IXml> x = u.xml;
  // A missing `into` attribute or an unknown item leaves the item untouched.
  rt::Ref<ItemInfo> into = x && x->exists(kInto) ? ItemInfo::get(x->get(kInto)) : nullptr;
  if (!into) return;
  int32_t value = 0;
  if (x->exists(kValue)) {
    // A `value` that does not parse counts as 0. Only a missing attribute carries the old item's
    // wear over.
    const rt::Dynamic n = rt::Std::parseInt(x->get(kValue));
    value = n.isNull() ? 0 : n.toInt();
  } else {
    value = Action::carryWear(u.item, into, u.cells->value);
  }
  rt::Ref<ItemInfo> extra = x->exists(kExtra) ? ItemInfo::get(x->get(kExtra)) : nullptr;
  // Stays null without an extra item, so `Action::transform` then gets no callback.
  rt::Ref<rt::Function> onDone;
  if (extra) {
    rt::Ref<mining::Player> player = u.player;
    onDone = rt::nativeFunction([player, extra](rt::Args a) {
      Action::getExtra(player, extra, rt::arg(a, 0).toInt());
      return rt::Dynamic();
    });
  }
  Action::transform(u.player, u.item, u.cells->value, u.cells->name,
                    rt::make<ItemValueCt>(into, 1, value, u.cells->name), u.itemvalue, onDone);
}

void transformOther(const UseContext& u) {
  rt::Dynamic holder = u.itemvalue;
  // A use without a holder gets one made from the matching item in the player's inventory. When
  // none matches, nothing is started.
  if (holder.isNull() && u.player->inventory) {
    if (rt::Ref<Item> held = u.player->inventory->selectItem(u.item, u.cells->value, u.cells->name))
      holder = rt::Dynamic(rt::make<InventoryValue>(held));
  }
  if (holder.isNull()) return;
  // The object is not kept here: its constructor starts the work.
  rt::make<_Action::TransformOther>(u.player, u.action, u.xml, holder, u.window);
}

bool dispatch(const UseContext& u) {
  // The action is read unchecked: `_use` refuses a null one, and `use` passes itself.
  const rt::String& id = u.action->id;
  const bool underwater = u.xml && u.xml->get(kUnderwater) == kDispatchTrue;
  if (id == kApplyMod) return action_detail::applyMod(u);
  if (id == kBuild) return action_detail::build(u, false);
  if (id == kDismantle) return action_detail::dismantle(u);
  if (id == kEat) return action_detail::eat(u);
  if (id == kEquip) return action_detail::equip(u);
  if (id == kFeed) return action_detail::feed(u, false);
  if (id == kFeedAll) return action_detail::feed(u, true);
  if (id == kFill) {
    fill(u, underwater);
    return false;
  }
  if (id == kPlace) return place(u, underwater);
  if (id == kPlant) return action_detail::plant(u);
  if (id == kTransform) {
    transform(u);
    return false;
  }
  if (id == kTransformOther) {
    transformOther(u);
    return false;
  }
  if (id == kUpgrade) return action_detail::build(u, true);
  if (id == kUse) return action_detail::useScripted(u);
  // Rails, weapons and the item windows.
  if (id == kPlaceRail) return action_detail::placeRail(u, underwater);
  if (id == kCollectRail) {
    action_detail::collectRail(u, underwater);
    return false;
  }
  if (id == kFire) return action_detail::fire(u, underwater);
  if (id == kSetProjectile) {
    action_detail::chooseProjectile(u);
    return false;
  }
  if (id == kCraft || id == kRepair) {
    action_detail::openStation(u, id == kRepair);
    return false;
  }
  if (id == kRename) {
    action_detail::rename(u);
    return false;
  }
  if (id == kMagicBox) {
    action_detail::magicBox(u);
    return false;
  }
  // An unknown id answers false, so the item is kept.
  return false;
}

UseContext context(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                   const rt::String& name, const rt::Ref<Action>& action, const rt::Dynamic& window,
                   const rt::Dynamic& itemvalue, bool incStorehouse) {
  UseContext u;
  u.player = player;
  u.item = item;
  // Each use gets new cells. Copies of the context share them, so a change made in a branch's
  // closure is seen by `takeUsed`.
  u.cells = std::make_shared<action_detail::UseCells>();
  u.cells->value = value;
  u.cells->name = name;
  u.action = action;
  u.window = window;
  u.itemvalue = itemvalue;
  u.incStorehouse = incStorehouse;
  // The action's element replaces the item's as a whole; attributes are not merged. An action
  // element without `underwater` reads as not underwater even if the item's element says "true".
  u.xml = action && action->xml ? action->xml : (item ? item->xml : nullptr);
  return u;
}

}  // namespace

bool Action::use(const rt::Ref<Use>& u) {
  // Recorded before the action is checked, so a use without an action is listed too.
  if (uses && u) uses->push(u);
  if (!u || !u->action) return false;
  return u->action->use(u->player.as<mining::Player>(), u->item, u->value, u->name, u->window, u->itemvalue,
                        u->incStorehouse);
}

bool Action::_use(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                  const rt::String& name, const rt::Ref<Action>& action, const rt::Dynamic& window,
                  const rt::Dynamic& itemvalue, bool incStorehouse) {
  if (!player || !item || !action) return false;
  return dispatch(context(player, item, value, name, action, window, itemvalue, incStorehouse));
}

bool Action::use(const rt::Ref<mining::Player>& player, const rt::Ref<ItemInfo>& item, int32_t value,
                 const rt::String& name, const rt::Dynamic& window, const rt::Dynamic& itemvalue,
                 bool incStorehouse) {
  if (!player || !item) return false;
  // Holds a reference to this action while its branch runs, since a branch may drop others.
  rt::Ref<Action> self(this);
  UseContext u = context(player, item, value, name, self, window, itemvalue, incStorehouse);
  if (!dispatch(u)) return false;
  // Goes by the current cells: if the use began with value 5 and the branch set it to 4, an item
  // of value 4 is taken. The answer stays true whatever `takeUsed` reports.
  action_detail::takeUsed(u);
  return true;
}

}  // namespace mining::item
