#pragma once
// Watches one world object of an area for the changes the other players must
// see and hands each, as the network event that carries it, to the session's
// send operation (`sendEvent`, a function taking one network event). Which
// listeners it adds depends on what the object is; every object gets the
// common ones (removal, health, position, hit effects, attacks, animations,
// facing, scripted movement).
//
// Each handler decides by one of five rules whether it sends:
// - flag: `TouchAdapter.__is_action_key` is set (this game's own change; a
//   change applied from a received event runs with it clear);
// - owner or flag: the object's attack renderer is owned by this game, or
//   the flag is set (attacks, their end, played animations);
// - active area: the object's area is driven by this game
//   (`Area.isActivePlayer`: defence and hidden state);
// - local rider: the vehicle is ridden by the local player (tools, blocking);
// - always: the event is only raised by the game that simulates the object,
//   and a replayed one is not echoed because the session sends nothing
//   while an executed event blocks sends.
// Every handler builds at most one event and calls `sendEvent` with it at
// once; the watcher keeps no state of the object and nothing queued.
//
// The object events whose classes are not in the program yet are made by
// class name when the class exists; until then the heard game event's type
// is appended to `sentKinds` in their place.
//
// `stop` removes exactly the listeners `start` added (a second `stop` is
// harmless) and stops the equipment watcher; it sends nothing. "stop_watch"
// and a removal of an object without parent give the object's id back and
// stop the watcher. A player, or a vehicle any player rides, leaving its
// area's layer is no removal: it keeps its id and its watcher.

#include <initializer_list>
#include <vector>

#include "mining/network/IWatchObject.hpp"
#include "mining/network/WatchEquipment.hpp"
#include "mining/network/event/NetworkEvent.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::item {
class BaseInventory;
class ItemInfo;
}  // namespace mining::item

namespace mining::network {

class WatchObject : public IWatchObject {
 public:
  RT_CLASS(WatchObject)

  // A watcher that is not started: for kinds of watcher that set `object`
  // and `sendEvent` themselves before they call `start` (NewObject).
  WatchObject() = default;
  // Watches `object` (never null) through `send` (never null): takes the
  // object's watched inventory, then starts.
  WatchObject(rt::Ref<world::Object> object, rt::Ref<rt::Function> send);

  rt::Ref<world::Object> object;
  // The inventory whose changes are sent for the object
  // (`object.getWatchInventory()`, taken once), or null.
  rt::Dynamic inventory;
  rt::Ref<rt::Function> sendEvent;
  // The equipment watcher of an equippable object, or null.
  rt::Ref<WatchEquipment> equipment;
  // The types of the heard game events whose network event class does not
  // exist yet, in the order they would have been sent.
  rt::Ref<rt::Array<rt::String>> sentKinds = rt::make<rt::Array<rt::String>>();

  // Adds the listeners by what the object is; does nothing while started.
  void start();
  void stop() override;
  bool running() const { return !subs_.empty(); }

  // ---- handlers, in the order `start` adds them ----
  void item_added(const rt::Ref<rt::Event>& e);
  void stop_watch(const rt::Ref<rt::Event>& e);
  void remove(const rt::Ref<rt::Event>& e);
  void update_health(const rt::Ref<rt::Event>& e);
  void position_changed(const rt::Ref<rt::Event>& e);
  void change_label(const rt::Ref<rt::Event>& e);
  void update_fuel(const rt::Ref<rt::Event>& e);
  void update_on(const rt::Ref<rt::Event>& e);
  void add_queue(const rt::Ref<rt::Event>& e);
  void rem_queue(const rt::Ref<rt::Event>& e);
  void rem_current_queue(const rt::Ref<rt::Event>& e);
  void harvest_bush(const rt::Ref<rt::Event>& e);
  void hit_effect(const rt::Ref<rt::Event>& e);
  void idle_cancel(const rt::Ref<rt::Event>& e);
  void move_to(const rt::Ref<rt::Event>& e);
  void force_move_to(const rt::Ref<rt::Event>& e);
  void npc_talking(const rt::Ref<rt::Event>& e);
  void npc_show(const rt::Ref<rt::Event>& e);
  void run_from(const rt::Ref<rt::Event>& e);
  void begin_path(const rt::Ref<rt::Event>& e);
  void notify_npc(const rt::Ref<rt::Event>& e);
  void use_tool(const rt::Ref<rt::Event>& e);
  void end_tool(const rt::Ref<rt::Event>& e);
  void blocking(const rt::Ref<rt::Event>& e);
  void lose_health(const rt::Ref<rt::Event>& e);
  void mount(const rt::Ref<rt::Event>& e);
  void change_oxygen(const rt::Ref<rt::Event>& e);
  void attack(const rt::Ref<rt::Event>& e);
  void end_attack(const rt::Ref<rt::Event>& e);
  void play(const rt::Ref<rt::Event>& e);
  void update_facing(const rt::Ref<rt::Event>& e);
  void spring_trap(const rt::Ref<rt::Event>& e);
  void damage_trap(const rt::Ref<rt::Event>& e);
  void attempt_catch(const rt::Ref<rt::Event>& e);
  void remove_enemy(const rt::Ref<rt::Event>& e);
  void change_vehicle(const rt::Ref<rt::Event>& e);
  void eset_tile(const rt::Ref<rt::Event>& e);
  void emove_to(const rt::Ref<rt::Event>& e);
  void dig_tile(const rt::Ref<rt::Event>& e);
  void arm_move(const rt::Ref<rt::Event>& e);
  void regrow_arm(const rt::Ref<rt::Event>& e);
  void update_attacks(const rt::Ref<rt::Event>& e);
  void update_defense(const rt::Ref<rt::Event>& e);
  void update_hidden(const rt::Ref<rt::Event>& e);
  void circle(const rt::Ref<rt::Event>& e);
  void seek(const rt::Ref<rt::Event>& e);

  // The equipment watcher of an equippable object, started on it with `send`.
  static rt::Ref<WatchEquipment> makeEquipmentWatcher(const rt::Ref<world::Object>& object,
                                                  const rt::Ref<rt::Function>& send);
  // How many of the item, with that value and custom name, the inventory
  // holds now (0 without a stack or without counts for the name); reads
  // without creating anything.
  static int32_t heldCount(const rt::Ref<item::BaseInventory>& inventory, const rt::Ref<item::ItemInfo>& item,
                           int32_t value, const rt::String& name);

 private:
  using Handler = void (WatchObject::*)(const rt::Ref<rt::Event>&);
  void listen(const rt::Ref<rt::EventDispatcher>& target, const rt::Atom& type, Handler handler);
  // The listeners of each kind of object (watchobject/*.cpp), in start order.
  void listenKinds();
  void listenNpc();
  void listenVehicle();
  void listenTrap();
  void listenEnemy();

  void send(const rt::Ref<event::NetworkEvent>& e);
  // Makes the object event `className` (in the event package) with `args`
  // and sends it; records the heard event's type in `sentKinds` while the
  // class does not exist.
  void sendNamed(const rt::Ref<rt::Event>& heard, const char* className, std::initializer_list<rt::Dynamic> args);
  // Gives the object's id back to the world's pool, then stops.
  void release();
  // 1, -1 or 0 by the sign of the renderer's horizontal scale; `none`
  // without a renderer.
  int32_t facing(int32_t none) const;

  std::vector<rt::Subscription> subs_;
  bool inventoryTaken_ = false;
};

}  // namespace mining::network
