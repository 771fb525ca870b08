/*
 * Answers the two invitation calls without keeping any state, so they may come in any order;
 * `inviteFriends` returns normally after its trace line, and reflection reaches both as static
 * methods without an instance.
 */
#include "mining/network/gog/GoGNetwork.hpp"

#include "runtime/Trace.hpp"

namespace mining::network::gog {

bool GoGNetwork::canInvite() { return false; }

void GoGNetwork::inviteFriends() {
  RT_TRACE(rt::Dynamic(rt::String("Inviting friends is not available: no lobby service")));
}

}  // namespace mining::network::gog

RT_REGISTER(mining::network::gog::GoGNetwork, "com.tamsinvoll.mining.network.gog.GoGNetwork", rt::Object)
void mining::network::gog::GoGNetwork::__reflect(rt::ClassBuilder<mining::network::gog::GoGNetwork>& b) {
  using G = mining::network::gog::GoGNetwork;
  b.staticMethod("canInvite", &G::canInvite).staticMethod("inviteFriends", &G::inviteFriends);
}
