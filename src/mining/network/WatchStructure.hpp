#pragma once
// Watches one placed structure that has an id (or, as `NewStructure`, one
// waiting for it) for the structure events the other games need; each event
// names the structure by its id:
//   "item_added" (inventory)     SItemRename (a rename) / SItemEvent (the count
//                                now held of that item, value and name)
//   "update_name"                RenameStructure   the current name
//   "rem_structure"              RemoveStructure   then the id is given up and
//                                                  the watcher stops
//   "update_fuel" (Fuelable)     RefuelStructure   the change, not when 0
//   queue "add_items", "remove_items", "clear_current" (Smelter)
//                                SmelterQueueChange types 0, 1 or 2 (finished), 3
//   "call_elevator" (Elevator)   CallElevator      the row
//   "restock" (Market)           Restock           on the host, always
//   "update_title" (Dialogue)    UpdateTitle       the current title
//   "update_recipe" (EnchantRecipe) UpdateRecipe   the current recipe
//   "send_to_back"               SendToBack
//   "update_location" (Door)     DoorLocation      once, at the next stage frame
//   "notify_npc"                 SNotifyEvent      always
// Every other handler sends only while this game acts
// (`TouchAdapter.__is_action_key`). A crop or pen gets one `WatchCrop` per
// growth slot, a structure with item slots one `WatchSlot` per slot, made
// when the watcher starts.
//
// Events whose class this program does not have yet are kept as
// `UnbuiltEvent`s in `unbuilt`, in order (the child watchers keep their own).

#include <initializer_list>
#include <vector>

#include "mining/network/UnbuiltEvent.hpp"
#include "mining/network/WatchCrop.hpp"
#include "mining/network/WatchSlot.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class Inventory;
}
namespace mining::structure {
class Structure;
}

namespace mining::network {

class WatchStructure : public rt::Object {
 public:
  RT_CLASS(WatchStructure)

  WatchStructure() = default;
  WatchStructure(rt::Ref<structure::Structure> structure, rt::Ref<rt::Function> sendEvent);

  rt::Ref<structure::Structure> structure;
  rt::Ref<rt::Function> sendEvent;
  // The structure's inventory when the watcher was made, or null.
  rt::Ref<item::Inventory> inventory;
  rt::Ref<rt::Array<rt::Ref<WatchCrop>>> crops = rt::make<rt::Array<rt::Ref<WatchCrop>>>();
  rt::Ref<rt::Array<rt::Ref<WatchSlot>>> slots = rt::make<rt::Array<rt::Ref<WatchSlot>>>();
  rt::Ref<rt::Array<rt::Ref<UnbuiltEvent>>> unbuilt = rt::make<rt::Array<rt::Ref<UnbuiltEvent>>>();

  void start();
  // Removes the listeners and stops the child watchers (a door update
  // waiting for the next frame still goes out).
  void stop();
  bool running() const { return !subs_.empty(); }

  void item_added(const rt::Ref<rt::Event>& e);
  void update_name(const rt::Ref<rt::Event>& e);
  void remove(const rt::Ref<rt::Event>& e);
  void update_fuel(const rt::Ref<rt::Event>& e);
  void add_queue(const rt::Ref<rt::Event>& e);
  void rem_queue(const rt::Ref<rt::Event>& e);
  void rem_current_queue(const rt::Ref<rt::Event>& e);
  void call_elevator(const rt::Ref<rt::Event>& e);
  void restock(const rt::Ref<rt::Event>& e);
  void update_title(const rt::Ref<rt::Event>& e);
  void update_recipe(const rt::Ref<rt::Event>& e);
  void send_to_back(const rt::Ref<rt::Event>& e);
  void update_door(const rt::Ref<rt::Event>& e);
  void do_update_door(const rt::Ref<rt::Event>& e);
  void notify_npc(const rt::Ref<rt::Event>& e);

 protected:
  void sendNamed(const char* kind, std::initializer_list<rt::Dynamic> values);

 private:
  void listen(const rt::Ref<rt::EventDispatcher>& target, rt::Atom type,
              void (WatchStructure::*handler)(const rt::Ref<rt::Event>&));
  std::vector<rt::Subscription> subs_;
  rt::Subscription doorFrame_;
};

}  // namespace mining::network
