#include "mining/network/Server.hpp"

#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<Server> Server::instance;
int32_t Server::MAX_PLAYERS = 4;
int32_t Server::PORT = 16124;
rt::Ref<rt::IntMap<rt::Ref<rt::ClassValue>>> Server::events;
rt::Ref<rt::Array<rt::String>> Server::playerNames;
rt::String Server::localName;

void Server::registerAll() {
  if (!events) events = rt::make<rt::IntMap<rt::Ref<rt::ClassValue>>>();
}

void Server::stop() {
  instance = nullptr;
  playerNames = nullptr;
  localName = rt::String();
}

}  // namespace mining::network

RT_REGISTER(mining::network::Server, "com.tamsinvoll.mining.network.Server", rt::Object)
void mining::network::Server::__reflect(rt::ClassBuilder<Server>& b) {
  using C = Server;
  b.ctor<>()
      .staticField("instance", &C::instance)
      .staticField("MAX_PLAYERS", &C::MAX_PLAYERS)
      .staticField("PORT", &C::PORT)
      .staticField("events", &C::events)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticMethod("registerAll", &C::registerAll)
      .staticMethod("stop", &C::stop);
  (void)sizeof(C);
}
