#include "mining/Player.hpp"
#include "mining/network/Server.hpp"
#include "runtime/Throw.hpp"

namespace mining::network {

void Server::savePlayer(const rt::Ref<mining::Player>&, const rt::Ref<rt::io::Output>&) {
  rt::throwString("The player transfer record is not written yet");
}

rt::Ref<mining::Player> Server::loadPlayer(const rt::Ref<rt::io::Input>&, bool) {
  rt::throwString("The player transfer record is not read yet");
}

}  // namespace mining::network
