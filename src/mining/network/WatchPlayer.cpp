/*
 * Records which kinds of change a player goes through while this game acts. One listener is
 * registered for every name in `watched()`, and `onEvent` filters what it hears and appends the
 * event's type to `sent`. `start` and `stop` walk the same list with the same `listener_`, which
 * also marks whether the watcher runs.
 */
#include "mining/network/WatchPlayer.hpp"

#include "mining/world/HealthEvent.hpp"
#include "orvexfl/TouchAdapter.hpp"

namespace mining::network {

WatchPlayer::WatchPlayer(rt::Ref<Player> p) : player(std::move(p)) {}

const std::vector<rt::Atom>& WatchPlayer::watched() {
  // Built on the first call rather than during static initialisation, whose order across source
  // files is not fixed.
  static const std::vector<rt::Atom> names = {
      world::HealthEvent::CHANGE_HEALTH, Player::CHANGE_STAMINA,  Player::ADD_EXP,        Player::ITEM_ANIM,
      Player::PLAY_SOUND,                Player::HOTKEY_CHANGED,  Player::STICKY_CHANGED, Player::PLAY,
      Player::CHANGE_OXYGEN,             Player::MOUNT,           Player::TELEPORT,       Player::SEEN_ITEM,
      Player::USE_TOOL,                  Player::END_TOOL,        Player::DIG,            Player::LOSE_HEALTH,
      Player::CHANGE_EQUIP,              Player::CHANGE_EQ_STATE, Player::CHANGE_VANITY,  Player::ADD_STORAGE,
      Player::UPDATE_COLORS};
  return names;
}

void WatchPlayer::start() {
  if (listener_ || !player) return;
  // Kept in a member so that `stop` removes the very listener added here.
  listener_ = rt::self(this, &WatchPlayer::onEvent);
  for (const rt::Atom& name : watched()) player->addEventListener(name, listener_);
}

void WatchPlayer::stop() {
  if (!listener_) return;
  if (player)
    for (const rt::Atom& name : watched()) player->removeEventListener(name, listener_);
  // Null marks the watcher as stopped and lets `start` register again.
  listener_ = nullptr;
}

void WatchPlayer::onEvent(const rt::Ref<rt::Event>& e) {
  if (!e || !orvexfl::TouchAdapter::__is_action_key) return;
  const bool vital = e->type == world::HealthEvent::CHANGE_HEALTH || e->type == Player::CHANGE_STAMINA ||
                     e->type == Player::CHANGE_OXYGEN;
  // While the maxima are being adjusted, a CHANGE_STAMINA is dropped, but an ADD_EXP heard at the
  // same moment is still recorded.
  if (vital && player && player->__adjust_max) return;
  if (sent) sent->push(rt::String(e->type.view()));
}

}  // namespace mining::network

RT_REGISTER(mining::network::WatchPlayer, "com.tamsinvoll.mining.network.WatchPlayer", rt::Object)
void mining::network::WatchPlayer::__reflect(rt::ClassBuilder<mining::network::WatchPlayer>& b) {
  using T = mining::network::WatchPlayer;
  b.ctor<rt::Ref<mining::Player>>()
      .field("player", &T::player)
      .field("sent", &T::sent)
      .method("start", &T::start)
      .method("stop", &T::stop)
      .method("onEvent", &T::onEvent);
}
