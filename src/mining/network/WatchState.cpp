#include "mining/network/WatchState.hpp"

#include <array>

#include "mining/network/Server.hpp"
#include "mining/network/Session.hpp"
#include "mining/network/event/ShowScene.hpp"
#include "orvex/common/Pair.hpp"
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
}

void WatchState::stop() { subs_.clear(); }

void WatchState::onChange(const rt::Ref<rt::Event>& e) {
  if (e->type.view() == "set_time" && (!SEND_TIME || hosting())) return;
  rt::Ref<event::StateEvent> out = event::StateEvent::fromStateEvent(state, e);
  if (!out) return;
  rt::Ref<rt::Function> f = send;
  if (!f) rt::throwString("No network session to send on");
  std::array<rt::Dynamic, 1> args{rt::Dynamic(out)};
  f->call(args);
}

void WatchState::show_scene(const rt::Ref<rt::Event>& e) {
  auto event = rt::as<orvexfl::events::ObjectEvent>(e);
  auto pair = event ? event->data.as<orvex::common::Pair>() : nullptr;
  auto scene = pair ? pair->first.as<effects::Scene>() : nullptr;
  // Only a pair naming a scene is a scene to show; anything else is not sent.
  if (!scene) return;
  const rt::String show = pair->second.isNull() ? rt::String() : pair->second.toString();
  auto out = rt::make<event::ShowScene>(Session::current().localName(), scene, show);
  rt::Ref<rt::Function> f = send;
  if (!f) rt::throwString("No network session to send on");
  std::array<rt::Dynamic, 1> args{rt::Dynamic(out)};
  f->call(args);
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchState, "com.tamsinvoll.mining.network.WatchState", rt::Object)
void mining::network::WatchState::__reflect(rt::ClassBuilder<WatchState>& b) {
  b.ctor<rt::Ref<mining::State>>()
      .field("state", &WatchState::state)
      .staticField("send", &WatchState::send)
      .staticField("SEND_TIME", &WatchState::SEND_TIME)
      .method("start", &WatchState::start)
      .method("stop", &WatchState::stop)
      .method("show_scene", &WatchState::show_scene);
}
