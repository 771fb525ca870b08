#include "mining/npc/NPCEventHandler.hpp"

#include "mining/Main.hpp"
#include "mining/network/Client.hpp"
#include "mining/network/Server.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "runtime/Throw.hpp"

namespace mining::npc {

// ==== handler ====
NPCEventHandler::NPCEventHandler(rt::Dynamic nodes, rt::Ref<rt::Object> player, rt::Dynamic self,
                                 rt::Ref<rt::Function> onComplete, rt::Ref<rt::DynStringMap> vars, rt::Dynamic events)
    : EventHandler(std::move(nodes), std::move(onComplete), std::move(vars)),
      player(player ? player : Main::getLocalPlayer()),
      self(std::move(self)),
      events(std::move(events)) {
  const bool session = network::Server::instance || network::Client::instance;
  __is_action_key = session ? orvexfl::TouchAdapter::__is_action_key : true;
  if (!this->self.isNull()) this->vars->set(rt::String("this"), this->self);
  if (this->player) this->vars->set(rt::String("player"), rt::Dynamic(this->player));
}

rt::Dynamic NPCEventHandler::runAll(const rt::Ref<NPCEventHandler>& handler) {
  if (!handler) rt::throwString(rt::kNullObjectReference);
  handler->start();
  return rt::Dynamic();
}
// ==== end handler ====

// ==== eval ====
// ==== end eval ====

// ==== staging ====
// ==== end staging ====

}  // namespace mining::npc

RT_REGISTER(mining::npc::NPCEventHandler, "com.tamsinvoll.mining.npc.NPCEventHandler",
            orvexfl::events::EventHandler)
void mining::npc::NPCEventHandler::__reflect(rt::ClassBuilder<NPCEventHandler>& b) {
  using H = NPCEventHandler;
  // ==== reflect handler ====
  b.ctor<rt::Dynamic, rt::Ref<rt::Object>, rt::Dynamic, rt::Ref<rt::Function>, rt::Ref<rt::DynStringMap>,
         rt::Dynamic>(rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()), rt::opt(rt::Dynamic()),
                      rt::opt(rt::Dynamic()))
      .field("player", &H::player)
      .field("self", &H::self)
      .field("events", &H::events)
      .field("__is_action_key", &H::__is_action_key)
      .staticMethod("runAll", &H::runAll);
  // ==== end reflect handler ====
  // ==== reflect eval ====
  // ==== end reflect eval ====
  // ==== reflect staging ====
  // ==== end reflect staging ====
}
