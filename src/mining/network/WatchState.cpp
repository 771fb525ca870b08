#include "mining/network/WatchState.hpp"

#include <array>

#include "mining/network/Server.hpp"
#include "mining/network/Session.hpp"
#include "mining/network/event/AddQuest.hpp"
#include "mining/network/event/AddRecipe.hpp"
#include "mining/network/event/CompleteQuest.hpp"
#include "mining/TimeEvent.hpp"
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
#include "orvex/common/Pair.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/events/ObjectEvent.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

rt::Ref<rt::Function> WatchState::send;
bool WatchState::SEND_TIME = false;

namespace {
bool hosting() { return static_cast<bool>(Server::instance); }

}  // namespace

void WatchState::start() {
  stop();
  if (!state) return;
  static const char* kTypes[] = {"add_quest",    "rem_quest",          "complete_quest", "update_flag",
                                 "update_var",   "update_tile",        "update_enemy",   "update_string",
                                 "update_achievement", "update_contact", "add_recipe",   "first_recipe",
                                 "set_time"};
  for (const char* t : kTypes)
    subs_.emplace_back(state, rt::Atom(t), rt::self(this, &WatchState::onChange));
  subs_.emplace_back(state, rt::Atom(effects::Scene::SHOW), rt::self(this, &WatchState::show_scene));
  subs_.emplace_back(state, rt::Atom("request_save"), rt::self(this, &WatchState::request_save));
}

void WatchState::stop() { subs_.clear(); }

void WatchState::onChange(const rt::Ref<rt::Event>& e) {
  // Only a local action's change travels: a change a received event makes
  // runs with the flag clear, so it is not sent back.
  if (!orvexfl::TouchAdapter::__is_action_key) return;
  if (e->type.view() == "set_time" && (!SEND_TIME || hosting())) return;
  if (rt::Ref<event::NetworkEvent> out = eventFor(e)) relay(out);
}

rt::Ref<event::NetworkEvent> WatchState::eventFor(const rt::Ref<rt::Event>& e) {
  using namespace event;
  if (auto t = rt::as<mining::TimeEvent>(e)) return rt::make<SetTimeEvent>(t->time, t->frames, t->forwards);
  auto oe = rt::as<orvexfl::events::ObjectEvent>(e);
  if (!oe) return nullptr;
  std::string_view type = e->type.view();
  const rt::Dynamic& d = oe->data;
  if (type == "add_quest" || type == "rem_quest" || type == "complete_quest") {
    auto q = d.as<npc::Quest>();
    if (!q) return nullptr;
    if (type == "rem_quest") return rt::make<RemoveQuest>(q);
    const rt::String name = user.isNull() ? Session::current().localName() : user;
    if (type == "add_quest") return rt::make<AddQuest>(name, q);
    return rt::make<CompleteQuest>(name, q);
  }
  if (type == "update_flag" || type == "update_var" || type == "update_tile" || type == "update_enemy" ||
      type == "update_string" || type == "update_achievement") {
    const rt::String key = d.toStringOrNull();
    if (type == "update_flag") return rt::make<UpdateFlag>(key, state->getFlag(key));
    if (type == "update_var") return rt::make<UpdateVar>(key, state->getVar(key));
    if (type == "update_tile") return rt::make<UpdateDigCount>(key, state->getDigCount(key));
    if (type == "update_enemy") return rt::make<UpdateKillCount>(key, state->getKillCount(key));
    if (type == "update_string") return rt::make<UpdateString>(key, state->getString(key));
    return rt::make<UpdateAchievement>(key, state->getAchievement(key));
  }
  auto pair = d.as<orvex::common::Pair>();
  if (!pair) return nullptr;
  if (type == "update_contact") {
    const rt::String name = pair->first.toStringOrNull();
    return rt::make<UpdateContact>(name, state->hasContact(name) ? pair->second.toStringOrNull() : rt::String());
  }
  if (type == "add_recipe" || type == "first_recipe") {
    auto r = pair->second.as<item::Recipe>();
    if (!r) return nullptr;
    const rt::String list = pair->first.toStringOrNull();
    if (type == "add_recipe") return rt::make<AddRecipe>(list, r);
    return rt::make<SetFirstRecipe>(list, r);
  }
  return nullptr;
}

void WatchState::relay(const rt::Ref<event::NetworkEvent>& out) {
  if (event::NetworkEvent::sendsBlocked()) return;
  rt::Ref<rt::Function> f = send;
  if (!f) rt::throwString("No network session to send on");
  std::array<rt::Dynamic, 1> args{rt::Dynamic(out)};
  f->call(args);
}

void WatchState::request_save(const rt::Ref<rt::Event>&) {
  // Only a joined game asks; the host saves for itself.
  if (hosting()) return;
  relay(rt::make<event::RequestSave>());
}

void WatchState::show_scene(const rt::Ref<rt::Event>& e) {
  auto event = rt::as<orvexfl::events::ObjectEvent>(e);
  auto pair = event ? event->data.as<orvex::common::Pair>() : nullptr;
  auto scene = pair ? pair->first.as<effects::Scene>() : nullptr;
  // Only a pair naming a scene is a scene to show; anything else is not sent.
  if (!scene) return;
  const rt::String show = pair->second.isNull() ? rt::String() : pair->second.toString();
  relay(rt::make<event::ShowScene>(Session::current().localName(), scene, show));
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchState, "com.tamsinvoll.mining.network.WatchState", rt::Object)
void mining::network::WatchState::__reflect(rt::ClassBuilder<WatchState>& b) {
  b.ctor<rt::Ref<mining::State>>()
      .field("state", &WatchState::state)
      .field("user", &WatchState::user)
      .staticField("send", &WatchState::send)
      .staticField("SEND_TIME", &WatchState::SEND_TIME)
      .method("start", &WatchState::start)
      .method("stop", &WatchState::stop)
      .method("show_scene", &WatchState::show_scene)
      .method("request_save", &WatchState::request_save);
}
