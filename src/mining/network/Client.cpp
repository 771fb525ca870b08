#include "mining/network/Client.hpp"

#include "runtime/Trace.hpp"

namespace mining::network {

rt::Ref<Client> Client::instance;
rt::Ref<rt::Array<rt::String>> Client::playerNames;
rt::String Client::localName;

void Client::stop() {
  instance = nullptr;
  playerNames = nullptr;
  localName = rt::String();
}

}  // namespace mining::network

RT_REGISTER(mining::network::Client, "com.tamsinvoll.mining.network.Client", rt::Object)
void mining::network::Client::__reflect(rt::ClassBuilder<Client>& b) {
  using C = Client;
  b.ctor<>()
      .staticField("instance", &C::instance)
      .staticField("playerNames", &C::playerNames)
      .staticField("localName", &C::localName)
      .staticMethod("stop", &C::stop);
  (void)sizeof(C);
}
