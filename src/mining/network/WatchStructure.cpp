/*
 * Watches one structure and reports its changes as named events through `sendEvent`. `start` adds
 * the listeners common to all structures, then tests the structure's type to add those of fuel,
 * smelting, elevators, markets, dialogues, recipes and doors. Crop and item slots get watchers of
 * their own, kept in `crops` and `slots`, which receive the same `sendEvent`. Handlers mostly send
 * only during a local action; restocking depends on hosting instead, and NPC notices on neither.
 * `stop` ends this watcher's listeners and the slot watchers.
 */
#include "mining/network/WatchStructure.hpp"

#include "mining/item/BaseInventory.hpp"
#include "mining/item/Inventory.hpp"
#include "mining/item/ItemEvent.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/item/SmeltEvent.hpp"
#include "mining/item/SmeltQueue.hpp"
#include "mining/network/Server.hpp"
#include "mining/structure/Crop.hpp"
#include "mining/structure/Dialogue.hpp"
#include "mining/structure/Door.hpp"
#include "mining/structure/Elevator.hpp"
#include "mining/structure/EnchantRecipe.hpp"
#include "mining/structure/FarmBaseInterface.hpp"
#include "mining/structure/Fuelable.hpp"
#include "mining/structure/IFuelable.hpp"
#include "mining/structure/Market.hpp"
#include "mining/structure/NotifyEvent.hpp"
#include "mining/structure/Pen.hpp"
#include "mining/structure/Slot.hpp"
#include "mining/structure/SlotList.hpp"
#include "mining/structure/Smelter.hpp"
#include "mining/structure/Structure.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/IntEvent.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"

namespace mining::network {

namespace {
bool acting() { return orvexfl::TouchAdapter::__is_action_key; }
// Must equal the type the removal event is raised with, or `remove` is never called.
const rt::Atom kRemStructure("rem_structure");
}  // namespace

WatchStructure::WatchStructure(rt::Ref<structure::Structure> s, rt::Ref<rt::Function> send)
    : structure(std::move(s)), sendEvent(std::move(send)) {
  // Set before `start`, which listens on it; a structure without an inventory just gets no item
  // listener.
  if (structure) inventory = structure->inventory;
  start();
}

void WatchStructure::listen(const rt::Ref<rt::EventDispatcher>& target, rt::Atom type,
                            void (WatchStructure::*handler)(const rt::Ref<rt::Event>&)) {
  // A null target is skipped, so callers may pass an optional dispatcher. Every listener added
  // here ends with `subs_`.
  if (target) subs_.emplace_back(target, type, rt::self(this, handler));
}

void WatchStructure::start() {
  // The `running()` test keeps a repeated call from doubling the listeners and making new slot
  // watchers beside the old ones.
  if (!structure || running()) return;
  if (inventory) listen(inventory, item::ItemEvent::ITEM_ADDED, &WatchStructure::item_added);
  listen(structure, structure::Structure::UPDATE_NAME, &WatchStructure::update_name);
  listen(structure, kRemStructure, &WatchStructure::remove);
  if (rt::as<structure::Fuelable>(structure))
    listen(structure, structure::IFuelable::UPDATE_FUEL, &WatchStructure::update_fuel);
  // A smelter's queue is its own dispatcher, so these three listen on the queue and not on the
  // structure.
  if (auto smelter = rt::as<structure::Smelter>(structure); smelter && smelter->queue) {
    listen(smelter->queue, item::SmeltEvent::ADD_ITEMS, &WatchStructure::add_queue);
    listen(smelter->queue, item::SmeltEvent::REMOVE_ITEMS, &WatchStructure::rem_queue);
    listen(smelter->queue, item::SmeltQueue::CLEAR_CURRENT, &WatchStructure::rem_current_queue);
  }
  // Made anew on each start, so watchers stopped earlier are not kept beside the new ones.
  crops = rt::make<rt::Array<rt::Ref<WatchCrop>>>();
  if (rt::as<structure::Crop>(structure) || rt::as<structure::Pen>(structure))
    if (auto* farm = dynamic_cast<structure::FarmBaseInterface*>(structure.get()))
      for (int32_t i = 0;; ++i) {
        // The interface gives no count here, so the first null slot ends the loop. With three
        // slots, watchers get indexes 0, 1 and 2, and the call with 3 stops it.
        rt::Ref<item::CropSlot> slot = farm->getSlot(i);
        if (!slot) break;
        crops->push(rt::make<WatchCrop>(structure, slot, i, sendEvent));
      }
  if (rt::as<structure::Elevator>(structure))
    listen(structure, structure::Elevator::CALL_ELEVATOR, &WatchStructure::call_elevator);
  if (rt::as<structure::Market>(structure)) listen(structure, structure::Market::RESTOCK, &WatchStructure::restock);
  if (rt::as<structure::Dialogue>(structure))
    listen(structure, structure::Dialogue::UPDATE_TITLE, &WatchStructure::update_title);
  if (rt::as<structure::EnchantRecipe>(structure))
    listen(structure, structure::EnchantRecipe::UPDATE_RECIPE, &WatchStructure::update_recipe);
  listen(structure, structure::Structure::SEND_TO_BACK, &WatchStructure::send_to_back);
  slots = rt::make<rt::Array<rt::Ref<WatchSlot>>>();
  // SlotList is reached by `dynamic_cast` on the raw pointer, whatever the structure's class. The
  // index passed on is the slot's position in the list, which the slot events carry.
  if (auto* list = dynamic_cast<structure::SlotList*>(structure.get()))
    for (int32_t i = 0;; ++i) {
      rt::Ref<structure::Slot> slot = list->getSlot(i);
      if (!slot) break;
      slots->push(rt::make<WatchSlot>(structure, slot, i, sendEvent));
    }
  if (rt::as<structure::Door>(structure))
    listen(structure, structure::Door::UPDATE_LOCATION, &WatchStructure::update_door);
  listen(structure, structure::Structure::NOTIFY_NPC, &WatchStructure::notify_npc);
}

// The slot watchers hold subscriptions of their own, so clearing `subs_` does not end them; each
// must be stopped. The arrays are null if no start got as far as making them.
void WatchStructure::stop() {
  subs_.clear();
  if (crops)
    for (const rt::Ref<WatchCrop>& c : crops->items())
      if (c) c->stop();
  if (slots)
    for (const rt::Ref<WatchSlot>& s : slots->items())
      if (s) s->stop();
}

void WatchStructure::sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values) {
  // An event that cannot be built is kept in `unbuilt` under its kind and values.
  UnbuiltEvent::sendOrKeep(sendEvent, unbuilt, kind, values);
}

void WatchStructure::item_added(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<item::ItemEvent>(e);
  if (!acting() || !ie) return;
  // A rename is reported by its two names and returns, so no count is sent for it.
  if (ie->name != ie->rename) {
    sendNamed("SItemRename", {rt::Dynamic(structure), rt::Dynamic(ie->item), rt::Dynamic(ie->value),
                              rt::Dynamic(ie->name), rt::Dynamic(ie->rename)});
    return;
  }
  rt::Ref<item::BaseInventory> from = ie->inventory ? ie->inventory : rt::Ref<item::BaseInventory>(inventory);
  // Sends the amount held for this item, value and name, not the amount added: if the inventory
  // now reports 8 after a gift of 3, 8 is sent. Without an inventory it is 0.
  const int32_t count = from ? from->getItemValueCount(ie->item, ie->value, ie->name) : 0;
  sendNamed("SItemEvent", {rt::Dynamic(structure), rt::Dynamic(ie->item), rt::Dynamic(count),
                           rt::Dynamic(ie->value), rt::Dynamic(ie->name)});
}

void WatchStructure::update_name(const rt::Ref<rt::Event>&) {
  if (acting()) sendNamed("RenameStructure", {rt::Dynamic(structure), rt::Dynamic(structure->name)});
}

void WatchStructure::remove(const rt::Ref<rt::Event>&) {
  if (!acting()) return;
  // Held for the steps below: the id registry's listeners may drop the last
  // other reference to this watcher.
  rt::Ref<WatchStructure> keep(this);
  // Sent before the id is given back, so `sendEvent` receives the structure while it still has its
  // id.
  sendNamed("RemoveStructure", {rt::Dynamic(structure)});
  // A negative id means there is none to give back.
  if (structure->__id >= 0) structure->__recycleId();
  // Comes last because nothing more is to be reported for a removed structure; it also ends the
  // slot watchers.
  stop();
}

void WatchStructure::update_fuel(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<orvexfl::events::IntEvent>(e);
  // A change of 0 is not sent; any other amount goes out as the event gives it, 25 as 25.
  if (acting() && ie && ie->value != 0)
    sendNamed("RefuelStructure", {rt::Dynamic(structure), rt::Dynamic(ie->value)});
}

void WatchStructure::add_queue(const rt::Ref<rt::Event>& e) {
  auto se = rt::as<item::SmeltEvent>(e);
  if (acting() && se)
    sendNamed("SmelterQueueChange",
              {rt::Dynamic(structure), rt::Dynamic(se->recipe), rt::Dynamic(se->count), rt::Dynamic(0)});
}

void WatchStructure::rem_queue(const rt::Ref<rt::Event>& e) {
  auto se = rt::as<item::SmeltEvent>(e);
  if (acting() && se)
    sendNamed("SmelterQueueChange", {rt::Dynamic(structure), rt::Dynamic(se->recipe), rt::Dynamic(se->count),
                                     rt::Dynamic(se->done ? 2 : 1)});
}

void WatchStructure::rem_current_queue(const rt::Ref<rt::Event>& e) {
  if (!acting()) return;
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  // The recipe comes as the event's data and is null when there is none; the event is sent either
  // way, with a fixed count of 1.
  rt::Ref<item::Recipe> recipe = oe ? oe->data.as<item::Recipe>() : nullptr;
  sendNamed("SmelterQueueChange", {rt::Dynamic(structure), rt::Dynamic(recipe), rt::Dynamic(1), rt::Dynamic(3)});
}

void WatchStructure::call_elevator(const rt::Ref<rt::Event>& e) {
  auto ie = rt::as<orvexfl::events::IntEvent>(e);
  // Passes on the number the call carries, zero included, unlike the fuel handler.
  if (acting() && ie) sendNamed("CallElevator", {rt::Dynamic(structure), rt::Dynamic(ie->value)});
}

void WatchStructure::restock(const rt::Ref<rt::Event>&) {
  // The host runs the markets' restocking for everybody.
  if (Server::instance) sendNamed("Restock", {rt::Dynamic(structure)});
}

void WatchStructure::update_title(const rt::Ref<rt::Event>&) {
  // The title belongs to Dialogue, so the structure is cast again here; the new text is read from
  // it, not from the event.
  auto d = rt::as<structure::Dialogue>(structure);
  if (acting() && d) sendNamed("UpdateTitle", {rt::Dynamic(structure), rt::Dynamic(d->title)});
}

void WatchStructure::update_recipe(const rt::Ref<rt::Event>&) {
  auto r = rt::as<structure::EnchantRecipe>(structure);
  if (acting() && r) sendNamed("UpdateRecipe", {rt::Dynamic(structure), rt::Dynamic(r->recipe)});
}

void WatchStructure::send_to_back(const rt::Ref<rt::Event>&) {
  if (acting()) sendNamed("SendToBack", {rt::Dynamic(structure)});
}

void WatchStructure::update_door(const rt::Ref<rt::Event>&) {
  // The flag is tested here, when the change happens, because it may no longer be set when the
  // next frame comes.
  if (!acting()) return;
  // However many of the destination's fields change this frame, one update
  // goes out at the next one.
  doorFrame_ = rt::Subscription(platform::Lib::stage(), rt::Event::ENTER_FRAME,
                                rt::self(this, &WatchStructure::do_update_door));
}

void WatchStructure::do_update_door(const rt::Ref<rt::Event>&) {
  // Cleared first so the update is sent once and not on every later frame. The action flag is not
  // asked again, since `update_door` has already done so.
  doorFrame_.clear();
  if (structure) sendNamed("DoorLocation", {rt::Dynamic(structure)});
}

// Sent without testing the action flag or the server: every NotifyEvent raised on the structure is
// passed on with its NPC, item, `ct` and name.
void WatchStructure::notify_npc(const rt::Ref<rt::Event>& e) {
  auto ne = rt::as<structure::NotifyEvent>(e);
  if (ne)
    sendNamed("SNotifyEvent", {rt::Dynamic(structure), rt::Dynamic(ne->npc), rt::Dynamic(ne->item),
                               rt::Dynamic(ne->ct), rt::Dynamic(ne->name)});
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchStructure, "com.tamsinvoll.mining.network.WatchStructure", rt::Object)
void mining::network::WatchStructure::__reflect(rt::ClassBuilder<WatchStructure>& b) {
  using W = WatchStructure;
  // Of the methods, only `start`, `stop` and `remove` are registered by name; the other handlers
  // are reached through the listeners alone.
  b.ctor<rt::Ref<mining::structure::Structure>, rt::Ref<rt::Function>>()
      .field("structure", &W::structure)
      .field("sendEvent", &W::sendEvent)
      .field("inventory", &W::inventory)
      .field("crops", &W::crops)
      .field("slots", &W::slots)
      .field("unbuilt", &W::unbuilt)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .method("remove", &W::remove);
}
