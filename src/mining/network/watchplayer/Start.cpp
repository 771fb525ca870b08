// The local player's watcher: construction, start and stop. `start` adds the
// listeners and makes the child watchers in a fixed order and `stop` undoes
// exactly that; the listener on "change_health" runs after every listener of
// the default priority, so a value they change is the value sent.

#include "mining/network/WatchPlayer.hpp"
#include "mining/network/watchplayer/Named.hpp"
#include "mining/world/HealthEvent.hpp"

namespace mining::network {

namespace {
// Event types given by their text. Each has to match the type its dispatcher uses letter for
// letter, or the handler is never called.
const rt::Atom kAddExp{"add_exp"};
const rt::Atom kUpdateTime{"update_time"};
const rt::Atom kUpdated{"updated"};
const rt::Atom kItemAdded{"item_added"};
const rt::Atom kHitEffect{"hit_effect"};
const rt::Atom kAttack{"attack"};
const rt::Atom kEndAttack{"end_attack"};
const rt::Atom kFamiliarPlay{"familiar_play"};
}  // namespace

// Makes the queues, maps and state first and calls `start` last, so that the listeners and child
// watchers find them in place. Constructing a watcher with a player therefore already sets it
// listening.
WatchPlayer::WatchPlayer(rt::String u, rt::Ref<Player> p, rt::Ref<rt::Function> send)
    : user(std::move(u)), player(std::move(p)), sendEvent(std::move(send)) {
  has_tool = false;
  structure_queue = rt::make<orvex::common::Dequeue>();
  object_queue = rt::make<orvex::common::Dequeue>();
  areas = rt::make<rt::IntMap<rt::Ref<WatchArea>>>();
  structures = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
  objects = rt::make<rt::IntMap<rt::Ref<rt::Object>>>();
  state = makeState();
  start();
}

// Subscribes a member handler and keeps the subscription in `subs_`, so clearing that list in
// `stop` ends them all. A null target is skipped: a player without, say, a shield value gets no
// listener for it and the rest of the start goes on.
void WatchPlayer::listen(const rt::Ref<rt::EventDispatcher>& target, rt::Atom type, Handler h, int priority) {
  if (target) subs_.emplace_back(target, type, rt::self(this, h), false, priority);
}

// `name` matters only when `e` is null: it is then what goes into `unsent`. It should be the class
// name of the event that was to be made.
void WatchPlayer::send(const rt::Ref<event::NetworkEvent>& e, const char* name) {
  watchplayer::sendOrNote(sendEvent, e, name, unsent);
}

void WatchPlayer::start() {
  // A call while the watcher is running adds nothing, so no handler is subscribed twice and no
  // change is sent twice.
  if (!player || running()) return;
  Player* p = player.get();
  listen(player, Player::ARRIVING, &WatchPlayer::arriving);
  listen(player, Player::TELEPORT, &WatchPlayer::teleport);
  listen(player, world::HealthEvent::CHANGE_HEALTH, &WatchPlayer::change_health, -100);
  listen(player, Player::CHANGE_STAMINA, &WatchPlayer::change_stamina);
  listen(player, Player::CHANGE_OXYGEN, &WatchPlayer::change_oxygen);
  // The listener is tied to the inventory object the player holds at this moment, and the same
  // goes for `stats`, `skills`, `paused`, `hidden` and `shield` below.
  listen(p->inventory, kItemAdded, &WatchPlayer::item_added);
  equipment = rt::make<WatchEquipment>(player, sendEvent);
  // Both watchers then refer to one list of names.
  equipment->unsent = unsent;
  listen(player, Player::CHANGE_VANITY, &WatchPlayer::change_vanity);
  listen(player, Player::HOTKEY_CHANGED, &WatchPlayer::change_hotkey);
  listen(player, Player::STICKY_CHANGED, &WatchPlayer::change_sticky);
  listen(player, Player::UPDATE_COLORS, &WatchPlayer::change_color);
  listen(player, kAddExp, &WatchPlayer::change_exp);
  listen(p->stats, kUpdateTime, &WatchPlayer::update_stat);
  listen(p->skills, rt::Atom(Skills::SKILL_CHANGE), &WatchPlayer::update_skill);
  // `paused`, `hidden` and `shield` are values that announce their own changes, so the listener
  // goes on the value and not on the player.
  listen(p->paused, kUpdated, &WatchPlayer::update_paused);
  listen(p->hidden, kUpdated, &WatchPlayer::update_hidden);
  startChildren(6);
  listen(player, Player::USE_TOOL, &WatchPlayer::use_tool);
  listen(player, Player::END_TOOL, &WatchPlayer::end_tool);
  listen(player, Player::DIG, &WatchPlayer::dig);
  listen(player, Player::PLAY, &WatchPlayer::play);
  listen(p->shield, kUpdated, &WatchPlayer::change_shield);
  startChildren(8);
  startChildren(9);
  listen(player, Player::ITEM_ANIM, &WatchPlayer::item_anim);
  listen(player, kHitEffect, &WatchPlayer::hit_effect);
  listen(player, Player::MOUNT, &WatchPlayer::mount);
  listen(player, kAttack, &WatchPlayer::attack);
  listen(player, kEndAttack, &WatchPlayer::end_attack);
  listen(player, kFamiliarPlay, &WatchPlayer::familiar_play);
  listen(player, Player::SEEN_ITEM, &WatchPlayer::seen_item);
  listen(player, Player::PLAY_SOUND, &WatchPlayer::play_sound);
}

// Only `equipment` is set to null here, because `start` makes a new one. `state` is made by the
// constructor and is kept, merely stopped.
void WatchPlayer::stop() {
  // Listeners first: nothing a child's stop announces reaches a handler.
  subs_.clear();
  if (equipment) equipment->stop();
  equipment = nullptr;
  stopAreas();
  stopStructures();
  if (state) state->stop();
  stopQueue(structure_queue);
  stopObjects();
  stopQueue(object_queue);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchPlayer, "com.tamsinvoll.mining.network.WatchPlayer", rt::Object)
void mining::network::WatchPlayer::__reflect(rt::ClassBuilder<mining::network::WatchPlayer>& b) {
  using T = mining::network::WatchPlayer;
  // The strings are the names reflection looks up, apart from the C++ names: a member can be
  // renamed in C++ while its string stays as it is.
  b.ctor<rt::String, rt::Ref<mining::Player>, rt::Ref<rt::Function>>()
      .field("user", &T::user)
      .field("player", &T::player)
      .field("sendEvent", &T::sendEvent)
      .field("equipment", &T::equipment)
      .field("areas", &T::areas)
      .field("structures", &T::structures)
      .field("objects", &T::objects)
      .field("state", &T::state)
      .field("structure_queue", &T::structure_queue)
      .field("object_queue", &T::object_queue)
      .field("has_tool", &T::has_tool)
      .field("unsent", &T::unsent)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("handleObject", &T::handleObject)
      .method("receiveObjectId", &T::receiveObjectId)
      .method("receiveStructureId", &T::receiveStructureId);
}
