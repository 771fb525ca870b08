/*
 * Supplies what player events share: the one-byte user header, the lookup of the remote player
 * before fire, and the channel number.
 */
#include "mining/network/event/PlayerNetworkEvent.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"

namespace mining::network::event {

void PlayerNetworkEvent::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  out->writeByte(userIndex(users, user));
}

void PlayerNetworkEvent::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  user = userAt(users, in->readByte());
}

void PlayerNetworkEvent::execute(IConnection* connection) {
  rt::Ref<Main> app = Main::running();
  // Without a user, a running game or a remote player table the event is dropped, so fire
  // implementations can rely on a non-null player.
  if (user.isNull() || !app || !app->remotePlayers) return;
  rt::Ref<mining::Player> player = app->remotePlayers->get(user).as<mining::Player>();
  if (player) fire(connection, player);
}

int32_t PlayerNetworkEvent::unreliableChannel(const Users& users) const {
  // Index 2 with code 41 gives 512 | 41 = 553. The OR equals a sum only while codes stay below
  // 256; a larger one would spill into the index bits.
  return getCode() | (userIndex(users, user) << 8);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PlayerNetworkEvent, "com.tamsinvoll.mining.network.event.PlayerNetworkEvent",
            mining::network::event::NetworkEvent)
void mining::network::event::PlayerNetworkEvent::__reflect(rt::ClassBuilder<PlayerNetworkEvent>& b) {
  using E = PlayerNetworkEvent;
  b.field("user", &E::user).method("unreliableChannel", &E::unreliableChannel);
}
