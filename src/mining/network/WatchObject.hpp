#pragma once
// Watches one world object for the changes the other players must see and
// turns each into the network event that carries it: a label ("change_label"
// -> ObjectLabel), fuel ("update_fuel" -> RefuelObject, a change of 0 sends
// nothing), a burner's switch ("update_on" -> FuelableOn), a smelter's queue
// ("add_items", "remove_items", "clear_current" -> SmelterObjectQueueChange),
// a trap ("spring_trap", "damage_trap", "attempt_catch", "remove_enemy" ->
// SpringTrap, DamageTrap, AttemptCatch, RemoveTrapEnemy; "stop_watch" stops
// the watcher), a bush ("harvest" -> HarvestBush), the watched inventory
// ("item_added") and moves ("position_changed").
//
// A change is sent only while `TouchAdapter.__is_action_key` is set (this
// game's own action), except a trap's spring, damage and catch, which only
// the game that simulates the trap announces and which are always sent.
// Nothing is sent while a replayed event that blocks sends is executing.
//
// Every event it builds goes through `sendEvent` when one is set (a joined
// game's object still waiting for its id queues them there: `NewObject`).
//
// Interim: no session sends anything yet. While started, the watcher keeps
// every event it would send in `sent`, the kinds of change whose events are
// not built yet (inventory, position) in `sentKinds`, and the kinds it left
// out in `kept`, in the order they happened.

#include <vector>

#include "mining/network/event/ObjectNetworkEvent.hpp"
#include "mining/world/Object.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Event.hpp"
#include "runtime/Function.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchObject : public rt::Object {
 public:
  RT_CLASS(WatchObject)

  WatchObject() = default;
  explicit WatchObject(rt::Ref<world::Object> object, rt::Ref<rt::Function> send = nullptr)
      : object(std::move(object)), sendEvent(std::move(send)) {}

  rt::Ref<world::Object> object;
  // Called with every event the watcher builds (null: only recorded).
  rt::Ref<rt::Function> sendEvent;
  rt::Ref<rt::Array<rt::Ref<event::ObjectNetworkEvent>>> sent =
      rt::make<rt::Array<rt::Ref<event::ObjectNetworkEvent>>>();
  rt::Ref<rt::Array<rt::String>> sentKinds = rt::make<rt::Array<rt::String>>();
  rt::Ref<rt::Array<rt::String>> kept = rt::make<rt::Array<rt::String>>();

  // Listens on the object (and its queue and watched inventory) by what it
  // is; a second start changes nothing.
  void start();
  void stop();
  bool running() const { return !subs_.empty(); }

 private:
  void listen(const rt::Ref<rt::EventDispatcher>& target, const char* type,
              void (WatchObject::*handler)(const rt::Ref<rt::Event>&));
  // Whether a change may be sent now; records it in `kept` when not.
  bool maySend(const rt::Ref<rt::Event>& e, bool always);
  void send(const rt::Ref<event::ObjectNetworkEvent>& e);

  void onLabel(const rt::Ref<rt::Event>& e);
  void onFuel(const rt::Ref<rt::Event>& e);
  void onSwitch(const rt::Ref<rt::Event>& e);
  void onAddQueue(const rt::Ref<rt::Event>& e);
  void onRemoveQueue(const rt::Ref<rt::Event>& e);
  void onClearCurrent(const rt::Ref<rt::Event>& e);
  void onSpring(const rt::Ref<rt::Event>& e);
  void onDamage(const rt::Ref<rt::Event>& e);
  void onAttempt(const rt::Ref<rt::Event>& e);
  void onRemoveEnemy(const rt::Ref<rt::Event>& e);
  void onHarvest(const rt::Ref<rt::Event>& e);
  void onOther(const rt::Ref<rt::Event>& e);
  void onStop(const rt::Ref<rt::Event>& e);

  std::vector<rt::Subscription> subs_;

  // ---- enemy listeners (watchobject/Enemy.cpp) ----
  // On an enemy: its moves ("eset_tile", "emove_to", "dig_tile") always, its
  // hidden state ("hidden") and defence ("update_defense") while its area is
  // driven by this game.
  void listenEnemy();
  void onEnemyTile(const rt::Ref<rt::Event>& e);
  void onEnemyMove(const rt::Ref<rt::Event>& e);
  void onEnemyDig(const rt::Ref<rt::Event>& e);
  void onHidden(const rt::Ref<rt::Event>& e);
  void onDefense(const rt::Ref<rt::Event>& e);
  // Sends the move event of class `className` made with `args`; records the
  // event's type in `sentKinds` while that class does not exist.
  void sendEnemyMove(const rt::Ref<rt::Event>& e, const char* className, std::initializer_list<rt::Dynamic> args);

  // ---- enemies' arms ("arm_move" -> ArmMoveEvent, "regrow" -> RegrowArm;
  // only the game that drives the area raises them, so both are always sent) ----
  void startArms();
  void onArmMove(const rt::Ref<rt::Event>& e);
  void onRegrow(const rt::Ref<rt::Event>& e);
  // ---- dragon listener (watchobject/Dragon.cpp) ----
  // On a dragon: its behaviour state ("update_attacks" -> DragonAttacks).
  void listenDragon();
  void onDragonAttacks(const rt::Ref<rt::Event>& e);
  // ---- NPC listeners (watchobject/Npc.cpp) ----
  // On an NPC: its moves ("move_to", "force_move_to"), its showing ("show")
  // and its requests to the game that runs its area ("begin_path") always;
  // "idle_cancel", "run_from", "play" and its talk state's "updated" (kept
  // as "talking") while this game acts. No NPC event class exists yet: the
  // kinds go to `sentKinds`.
  void listenNpc();
  void onNpcAlways(const rt::Ref<rt::Event>& e);
  void onNpcAction(const rt::Ref<rt::Event>& e);
  void onNpcTalking(const rt::Ref<rt::Event>& e);
  // Attacks of fighters (watchobject/Attacks.cpp).
  void listenAttacks();
  void onAttack(const rt::Ref<rt::Event>& e);
  void onEndAttack(const rt::Ref<rt::Event>& e);
};

}  // namespace mining::network
