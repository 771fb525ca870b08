#include "mining/network/WatchRemotePlayer.hpp"

#include "mining/LoseHealthEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

WatchRemotePlayer::WatchRemotePlayer(rt::Ref<Player> p) : player(std::move(p)), sent(rt::make<rt::DynArray>()) {}

void WatchRemotePlayer::start() {
  if (listener_ || !player) return;
  listener_ = rt::self(this, &WatchRemotePlayer::onLoseHealth);
  player->addEventListener(Player::LOSE_HEALTH, listener_);
}

void WatchRemotePlayer::stop() {
  if (!listener_) return;
  if (player) player->removeEventListener(Player::LOSE_HEALTH, listener_);
  listener_ = nullptr;
}

void WatchRemotePlayer::onLoseHealth(const rt::Ref<rt::Event>& e) {
  rt::Ref<LoseHealthEvent> hit = rt::as<LoseHealthEvent>(e);
  if (!hit || !orvexfl::TouchAdapter::__is_action_key) return;
  auto record = rt::make<rt::Anon>();
  record->set(rt::Atom("delta"), rt::Dynamic(hit->delta));
  record->set(rt::Atom("flags"), rt::Dynamic(hit->flags));
  record->set(rt::Atom("attacker"), hit->attacker);
  record->set(rt::Atom("element"), rt::Dynamic(hit->element));
  record->set(rt::Atom("scaleX"), rt::Dynamic(hit->scaleX));
  record->set(rt::Atom("playSFX"), rt::Dynamic(hit->playSFX));
  sent->push(rt::Dynamic(record));
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchRemotePlayer, "com.tamsinvoll.mining.network.WatchRemotePlayer", rt::Object)
void mining::network::WatchRemotePlayer::__reflect(rt::ClassBuilder<mining::network::WatchRemotePlayer>& b) {
  using T = mining::network::WatchRemotePlayer;
  b.ctor<rt::Ref<mining::Player>>()
      .field("player", &T::player)
      .field("sent", &T::sent)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("onLoseHealth", &T::onLoseHealth);
}
