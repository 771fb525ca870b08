/*
 * Carries a sound name and plays it at the player's sprite, provided the area on screen is the one
 * the player is in. Each condition that fails ends fire silently.
 */
#include "mining/network/event/PSound.hpp"

#include "mining/Main.hpp"
#include "mining/Player.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/SoundSink.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/vehicle/Vehicle.hpp"

namespace mining::network::event {

void PSound::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  PlayerNetworkEvent::write(out, users);
  out->writeStr(sound);
}

void PSound::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  PlayerNetworkEvent::read(in, users);
  sound = in->readStr();
}

void PSound::fire(IConnection*, const rt::Ref<mining::Player>& player) {
  auto shown = rt::as<renderer::AreaRenderer>(Main::currentAreaRenderer);
  if (!player->renderer || !shown) return;
  // While the player rides, the vehicle's area decides, not the player's own.
  rt::Ref<world::Area> at = player->vehicle ? player->vehicle->getArea() : player->getArea();
  // Areas are compared by identity, so an equal but separate Area object does not match. Testing
  // `at` first keeps two null areas from counting as the same place.
  if (!at || at.get() != shown->area.get()) return;
  renderer::SoundSink::playLoc(sound, player->renderer);
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::PSound, "com.tamsinvoll.mining.network.event.PSound",
            mining::network::event::PlayerChannelEvent)
void mining::network::event::PSound::__reflect(rt::ClassBuilder<PSound>& b) {
  using E = PSound;
  b.ctor<rt::String, rt::String>().field("sound", &E::sound).staticValue("CODE", E::CODE);
}
