#pragma once
// The root watcher of a multiplayer session: it watches the local player and
// hands every change the other games must see to the session's send
// operation (`sendEvent`: the host's `Server.sendEvent`, a joined game's
// `Client.sendEvent`) as one network event carrying the value after the
// change. Its handlers do not test the local-action flag; the send gate of
// the session (`NetworkEvent::sendsBlocked`) decides what leaves while a
// received event runs. Health, stamina and oxygen are not sent while the
// player readjusts its maxima (`__adjust_max`). Movement is not sent here:
// positions travel with the session's periodic update.
//
// Through child watchers it also watches the shared game state (`state`),
// the player's equipment (`equipment`), every live area (`areas`),
// structure (`structures`) and world object other than the local player
// (`objects`: a `WatchRemotePlayer` for another player, a `WatchObject` for
// anything else), following the three registries' "add"/"remove" events so
// that a child exists exactly while its thing is registered.
//
// On a joined game the structures and objects this game made wait for their
// ids from the host in `structure_queue` and `object_queue` (the area
// watchers fill them); each id answer goes to the oldest entry of its kind
// (`receiveStructureId`, `receiveObjectId`). The id 0xFFFFFF is the host's
// refusal: the entry is dropped with its thing and nothing it held is sent;
// what the thing cost the local player comes back to it (a placed item is
// collected back, a structure gives back what was put into it).
// An enemy's queued entry takes the ids of its sub-objects first (depth
// first, as the host numbers them), then its own.
//
// Handlers and concern sources: watchplayer/Start.cpp (construction, start,
// stop), watchplayer/Vitals.cpp (the player's own events),
// watchplayer/Children.cpp (child watchers, registries, id queues).

#include <cstdint>
#include <utility>
#include <vector>

#include "mining/Player.hpp"
#include "mining/network/IWatchObject.hpp"
#include "mining/network/WatchArea.hpp"
#include "mining/network/WatchEquipment.hpp"
#include "mining/network/WatchState.hpp"
#include "orvex/common/Dequeue.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Function.hpp"
#include "runtime/IntMap.hpp"
#include "runtime/Subscription.hpp"

namespace mining::network {

class WatchPlayer : public rt::Object {
 public:
  RT_CLASS(WatchPlayer)

  // The host's answer to an id request it refused.
  static constexpr int32_t REFUSED_ID = 0xFFFFFF;

  WatchPlayer(rt::String user, rt::Ref<Player> player, rt::Ref<rt::Function> send);
  explicit WatchPlayer(rt::EmptyTag) {}

  rt::String user;
  rt::Ref<Player> player;
  rt::Ref<rt::Function> sendEvent;
  rt::Ref<WatchEquipment> equipment;
  rt::Ref<rt::IntMap<rt::Ref<WatchArea>>> areas;
  // Structure watchers by structure id.
  rt::Ref<rt::IntMap<rt::Ref<rt::Object>>> structures;
  // Object watchers by object id: each an `IWatchObject` (a `WatchObject`
  // is kept the same way).
  rt::Ref<rt::IntMap<rt::Ref<rt::Object>>> objects;
  rt::Ref<WatchState> state;
  rt::Ref<orvex::common::Dequeue> structure_queue;
  rt::Ref<orvex::common::Dequeue> object_queue;
  // A tool use was announced and its end was not.
  bool has_tool = false;
  // The move of the teleport under way was already told on arrival.
  bool arrival_told = false;
  // The names of the events built without their class in the program (not
  // sent), oldest first.
  rt::Ref<rt::Array<rt::String>> unsent = rt::make<rt::Array<rt::String>>();

  void start();
  void stop();
  bool running() const { return !subs_.empty(); }

  // ---- children and ids (watchplayer/Children.cpp) ----
  void handleObject(const rt::Ref<world::Object>& object);
  void add_area(const rt::Ref<rt::Event>& e);
  void rem_area(const rt::Ref<rt::Event>& e);
  void add_structure(const rt::Ref<rt::Event>& e);
  void rem_structure(const rt::Ref<rt::Event>& e);
  void add_object(const rt::Ref<rt::Event>& e);
  void rem_object(const rt::Ref<rt::Event>& e);
  void receiveObjectId(int32_t id);
  void receiveStructureId(int32_t id);

  // ---- the player's own events (watchplayer/Vitals.cpp) ----
  // A move into another area is told when the player arrives (before the
  // new area's load can send events of its objects, which the others take
  // only from a player in that area); "teleport" tells it only when no
  // arrival came first (a load of the game).
  void arriving(const rt::Ref<rt::Event>& e);
  void teleport(const rt::Ref<rt::Event>& e);
  void change_health(const rt::Ref<rt::Event>& e);
  void change_stamina(const rt::Ref<rt::Event>& e);
  void change_oxygen(const rt::Ref<rt::Event>& e);
  void item_added(const rt::Ref<rt::Event>& e);
  void change_vanity(const rt::Ref<rt::Event>& e);
  void change_hotkey(const rt::Ref<rt::Event>& e);
  void change_sticky(const rt::Ref<rt::Event>& e);
  void change_color(const rt::Ref<rt::Event>& e);
  void change_exp(const rt::Ref<rt::Event>& e);
  void update_stat(const rt::Ref<rt::Event>& e);
  void update_skill(const rt::Ref<rt::Event>& e);
  void update_paused(const rt::Ref<rt::Event>& e);
  void update_hidden(const rt::Ref<rt::Event>& e);
  void use_tool(const rt::Ref<rt::Event>& e);
  void end_tool(const rt::Ref<rt::Event>& e);
  void dig(const rt::Ref<rt::Event>& e);
  void play(const rt::Ref<rt::Event>& e);
  void change_shield(const rt::Ref<rt::Event>& e);
  void item_anim(const rt::Ref<rt::Event>& e);
  void hit_effect(const rt::Ref<rt::Event>& e);
  void mount(const rt::Ref<rt::Event>& e);
  void attack(const rt::Ref<rt::Event>& e);
  void end_attack(const rt::Ref<rt::Event>& e);
  void familiar_play(const rt::Ref<rt::Event>& e);
  void seen_item(const rt::Ref<rt::Event>& e);
  void play_sound(const rt::Ref<rt::Event>& e);

  // The hit flag of a health change: the player's renderer has just started
  // its "hit" animation (frame exactly 0).
  bool hitStarted() const;
  // The direction of a dig at tile (tx, ty) from the player's own tile (the
  // nearest tile to its pixel position): each of x and y is 1, -1 or 0.
  static std::pair<int32_t, int32_t> digDirection(const Player& player, int32_t tx, int32_t ty);

 private:
  using Handler = void (WatchPlayer::*)(const rt::Ref<rt::Event>&);
  void listen(const rt::Ref<rt::EventDispatcher>& target, rt::Atom type, Handler h, int priority = 0);
  void send(const rt::Ref<event::NetworkEvent>& e, const char* name);

  // ---- children (watchplayer/Children.cpp) ----
  void startChildren(int step);
  void stopAreas();
  void stopStructures();
  void stopObjects();
  void stopQueue(const rt::Ref<orvex::common::Dequeue>& queue);
  rt::Ref<WatchArea> makeArea(const rt::Ref<world::Area>& area);
  rt::Ref<rt::Object> makeStructure(const rt::Dynamic& structure);
  rt::Ref<WatchState> makeState();
  static void stopWatcher(const rt::Ref<rt::Object>& watcher);

  std::vector<rt::Subscription> subs_;
};

}  // namespace mining::network
