/*
 * Turns events on the shared state into network events and passes each straight to `sendEvent`.
 * `start` binds event types to handlers from one table, and `stop` drops the subscriptions in
 * `subs_`. Most handlers first test the local action flag, then build their event from the data
 * the state event carries: a quest, a key, a pair or a time. For a key, the value is looked up in
 * `state`. Clock and save handling also depends on whether this game hosts.
 */
#include "mining/network/WatchState.hpp"

#include "mining/TimeEvent.hpp"
#include "mining/effects/Scene.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/network/Server.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/AddRecipe.hpp"
#include "mining/network/event/CompleteQuest.hpp"
#include "mining/network/event/RemoveQuest.hpp"
#include "mining/network/event/RequestSave.hpp"
#include "mining/network/event/SetFirstRecipe.hpp"
#include "mining/network/event/SetTimeEvent.hpp"
#include "mining/network/event/ShowScene.hpp"
#include "mining/network/event/UpdateAchievement.hpp"
#include "mining/network/event/UpdateContact.hpp"
#include "mining/network/event/UpdateDigCount.hpp"
#include "mining/network/event/UpdateFlag.hpp"
#include "mining/network/event/UpdateKillCount.hpp"
#include "mining/network/event/UpdateString.hpp"
#include "mining/network/event/UpdateVar.hpp"
#include "mining/npc/Quest.hpp"
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

namespace {
using orvexfl::events::ObjectEvent;

// Read anew on every event, because the flag describes what the game is doing at that moment, not
// when the watcher was made.
bool watchStateLocalAction() { return orvexfl::TouchAdapter::__is_action_key; }
bool hosting() { return static_cast<bool>(Server::instance); }


// The text of the event's data (a key), null for none.
rt::String keyOf(const rt::Ref<rt::Event>& e) { return ObjectEvent::dataOf(e).toStringOrNull(); }

// Null when the data is not a pair; the handlers that use it then send nothing.
rt::Ref<orvex::common::Pair> pairOf(const rt::Ref<rt::Event>& e) { return ObjectEvent::dataOf(e).as<orvex::common::Pair>(); }

}  // namespace

// Both null checks come before `start`, so a watcher made here can use `state` and call
// `sendEvent` without testing them again.
WatchState::WatchState(rt::String u, rt::Ref<State> s, rt::Ref<rt::Function> send)
    : user(std::move(u)), state(std::move(s)), sendEvent(std::move(send)) {
  if (!state) rt::throwString("WatchState: no state to watch");
  if (!sendEvent) rt::throwString("WatchState: no send operation");
  start();
}

void WatchState::start() {
  // The state test is needed for an instance made through the EmptyTag constructor, whose `state`
  // is null until something sets it.
  if (running() || !state) return;
  using H = void (WatchState::*)(const rt::Ref<rt::Event>&);
  struct Row {
    const char* type;
    H handler;
  };
  // Each row is one listener, so a new kind of change needs a row here as well as a handler. Two
  // types do not match their handler's name: "update_tile" goes to `update_dig_count` and
  // "update_enemy" to `update_kill_count`.
  const Row rows[] = {
      {"add_quest", &WatchState::add_quest},
      {"rem_quest", &WatchState::rem_quest},
      {"complete_quest", &WatchState::complete_quest},
      {"update_flag", &WatchState::update_flag},
      {"update_var", &WatchState::update_var},
      {"update_tile", &WatchState::update_dig_count},
      {"update_enemy", &WatchState::update_kill_count},
      {"update_string", &WatchState::update_string},
      {"update_achievement", &WatchState::update_achievement},
      {"update_contact", &WatchState::update_contact},
      {"add_recipe", &WatchState::add_recipe},
      {"first_recipe", &WatchState::first_recipe},
      {effects::Scene::SHOW, &WatchState::show_scene},
      {"set_time", &WatchState::set_time},
      {"request_save", &WatchState::request_save},
  };
  for (const Row& row : rows) subs_.emplace_back(state, rt::Atom(row.type), rt::self(this, row.handler));
}

// Dropping the subscriptions makes `running()` false, while `state` and `sendEvent` stay, so
// `start` can add the listeners again.
void WatchState::stop() { subs_.clear(); }

// Calls the function within the handler, so events leave in the order the state raised them.
void WatchState::send(const rt::Ref<event::NetworkEvent>& e) { (*sendEvent)(e); }

void WatchState::add_quest(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  // The cast doubles as the check: data that is not a quest sends nothing.
  if (auto quest = ObjectEvent::dataOf(e).as<npc::Quest>()) send(rt::make<event::AddQuest>(user, quest));
}

void WatchState::rem_quest(const rt::Ref<rt::Event>& e) {
  // Unlike adding and completing, removal carries no user, only the quest.
  if (watchStateLocalAction()) send(rt::make<event::RemoveQuest>(ObjectEvent::dataOf(e).as<npc::Quest>()));
}

void WatchState::complete_quest(const rt::Ref<rt::Event>& e) {
  if (watchStateLocalAction()) send(rt::make<event::CompleteQuest>(user, ObjectEvent::dataOf(e).as<npc::Quest>()));
}

// The state event carries just the key; the flag itself is asked from `state`. This is the pattern
// for all the keyed handlers below: read the key once, then use it both as the event's name for
// the value and for the lookup.
void WatchState::update_flag(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  send(rt::make<event::UpdateFlag>(key, state->getFlag(key)));
}

void WatchState::update_var(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  // Sends the stored result, not the step: a variable raised from 3 to 5 goes out as 5.
  send(rt::make<event::UpdateVar>(key, state->getVar(key)));
}

void WatchState::update_dig_count(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  // The counter for one key only; other keys' counters are not sent along.
  send(rt::make<event::UpdateDigCount>(key, state->getDigCount(key)));
}

void WatchState::update_kill_count(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  // Uses the kill counters, which are looked up apart from the dig counters, so the same key may
  // stand in both with different numbers.
  send(rt::make<event::UpdateKillCount>(key, state->getKillCount(key)));
}

void WatchState::update_string(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  send(rt::make<event::UpdateString>(key, state->getString(key)));
}

void WatchState::update_achievement(const rt::Ref<rt::Event>& e) {
  if (!watchStateLocalAction()) return;
  const rt::String key = keyOf(e);
  send(rt::make<event::UpdateAchievement>(key, state->getAchievement(key)));
}

void WatchState::update_contact(const rt::Ref<rt::Event>& e) {
  auto pair = pairOf(e);
  // The pair is tested before its halves are read. Either half may be null and is passed on as
  // null.
  if (pair && watchStateLocalAction())
    send(rt::make<event::UpdateContact>(pair->first.toStringOrNull(), pair->second.toStringOrNull()));
}

void WatchState::add_recipe(const rt::Ref<rt::Event>& e) {
  auto pair = pairOf(e);
  // The first half is the list's name and the second the recipe, so whoever raises the event must
  // keep that order.
  if (pair && watchStateLocalAction())
    send(rt::make<event::AddRecipe>(pair->first.toStringOrNull(), pair->second.as<item::Recipe>()));
}

void WatchState::first_recipe(const rt::Ref<rt::Event>& e) {
  auto pair = pairOf(e);
  // Reads the pair exactly as `add_recipe` does; only the event class differs, and with it what
  // the receiver is told.
  if (pair && watchStateLocalAction())
    send(rt::make<event::SetFirstRecipe>(pair->first.toStringOrNull(), pair->second.as<item::Recipe>()));
}

void WatchState::show_scene(const rt::Ref<rt::Event>& e) {
  auto pair = pairOf(e);
  if (!pair || !watchStateLocalAction()) return;
  // A show names a scene; without one there is nothing the others could
  // show (and nothing that could be written).
  auto scene = pair->first.as<effects::Scene>();
  if (!scene) return;
  // The show name may be null; only the scene is required.
  send(rt::make<event::ShowScene>(user, scene, pair->second.toStringOrNull()));
}

void WatchState::set_time(const rt::Ref<rt::Event>& e) {
  auto t = rt::as<TimeEvent>(e);
  // Three conditions must hold: a TimeEvent, a local action and no server here. A host changing
  // the clock therefore sends nothing from this handler.
  if (t && watchStateLocalAction() && !hosting()) send(rt::make<event::SetTimeEvent>(t->time, t->frames, t->forwards));
}

void WatchState::request_save(const rt::Ref<rt::Event>&) {
  // A joined game asks the host to save; the host saves for itself.
  if (!hosting()) send(rt::make<event::RequestSave>());
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchState, "com.tamsinvoll.mining.network.WatchState", rt::Object)
void mining::network::WatchState::__reflect(rt::ClassBuilder<WatchState>& b) {
  using W = WatchState;
  b.ctor<rt::String, rt::Ref<mining::State>, rt::Ref<rt::Function>>()
      .field("user", &W::user)
      .field("state", &W::state)
      .field("sendEvent", &W::sendEvent)
      .method("start", &W::start)
      .method("stop", &W::stop)
      .method("add_quest", &W::add_quest)
      .method("rem_quest", &W::rem_quest)
      .method("complete_quest", &W::complete_quest)
      .method("update_flag", &W::update_flag)
      .method("update_var", &W::update_var)
      .method("update_dig_count", &W::update_dig_count)
      .method("update_kill_count", &W::update_kill_count)
      .method("update_string", &W::update_string)
      .method("update_achievement", &W::update_achievement)
      .method("update_contact", &W::update_contact)
      .method("add_recipe", &W::add_recipe)
      .method("first_recipe", &W::first_recipe)
      .method("show_scene", &W::show_scene)
      .method("set_time", &W::set_time)
      .method("request_save", &W::request_save);
}
