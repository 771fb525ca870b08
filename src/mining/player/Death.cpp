#include "mining/Player.hpp"

#include "mining/Main.hpp"
#include "mining/player/Internal.hpp"
#include "mining/familiar/FamiliarHandler.hpp"
#include "mining/renderer/PlayerObjectRenderer.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/InvokeLater.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "orvexfl/TouchAdapter.hpp"
#include "orvexfl/WindowCount.hpp"
#include "orvexfl/transition/ActionKeyScope.hpp"
#include "orvexfl/transition/EllipseFade.hpp"
#include "orvexfl/transition/Modal.hpp"
#include "runtime/Function.hpp"
#include "runtime/Reflect.hpp"
#include "runtime/String.hpp"

#include <cmath>
#include <initializer_list>

namespace mining {

using player_detail::progStat;
using player_detail::progXml;

namespace {
constexpr int32_t kFadeFrames = 60;
constexpr int32_t kTileSize = 16;
constexpr int32_t kRespawnHealth = 1;
constexpr int32_t kInvulnerableSeconds = 20;

// An attribute of the respawn entry.
rt::String entryAttr(const rt::Ref<rt::Xml>& entry, const char* name) { return entry->get(rt::String(name)); }

double deathCoord(const rt::String& v) {
  if (v.isNull()) return 0;
  const double d = rt::parseFloat(v.view());
  return std::isnan(d) ? 0 : d;
}
}  // namespace

void Player::onDeath(const rt::Dynamic& attacker, const rt::Ref<world::Element>& cause) {
  if (!isPlayer(true)) return;
  // What follows is the local user's: the watchers send it to the others.
  orvexfl::transition::ActionKeyScope acting(true);
  world::Object::onDeath(attacker, cause);
  rt::Ref<Player> self(this);
  rt::Dynamic why{cause};
  Main::runEvent(rt::String("onDeath"), self, progXml(info), rt::Dynamic(self),
                 rt::fn([self, attacker, why]() { self->_onDeath(attacker, why); }), nullptr, nullptr);
}

void Player::_onDeath(const rt::Dynamic&, const rt::Dynamic&) {
  // A death script that ends after onDeath returned finds the flag as the
  // game left it; the death is still the local user's to send.
  orvexfl::transition::ActionKeyScope acting(orvexfl::TouchAdapter::__is_action_key || isPlayer(true));
  rt::Ref<Player> self(this);
  if (rt::Ref<world::vehicle::Vehicle> ridden = vehicle) {
    ridden->dismount();
    if (vehicle) set_vehicle(nullptr);
  }
  // The familiar fades out and stops following the "familiar" slot until
  // the next sprite's `init`.
  if (familiar) familiar->destroy();
  if (showHair != 0) {
    showHair = getShowHair(false);
    updateColors(false);
  }
  const rt::Ref<PlayerInfo>& type = info;
  stamina = (type ? type->stamina : 0) + progStat(stats, "stamina");
  const rt::Ref<rt::Xml> entryXml = getEntry();
  if (entryXml) {
    location = entryAttr(entryXml, "area");
    __location_id = -1;
    prevLocation = rt::String();
    xPos = rt::floatToInt(std::floor(kTileSize * deathCoord(entryAttr(entryXml, "x")) + 0.5));
    yTile = rt::floatToInt(std::floor(kTileSize * deathCoord(entryAttr(entryXml, "y")) + 0.5));
  }
  const bool local = isPlayer(true);
  rt::Ref<world::Area> in = rt::as<world::Area>(area.lock());
  if (!in) {
    // Out of every area the sprite cannot play the death, but the local
    // player must still reach the game-over screen.
    if (local) gameOver();
    return;
  }
  rt::Ref<lerps::LerpSpriteBase> sprite = renderer;
  renderer = nullptr;
  if (in->objects) in->objects->destroyObject(self, nullptr, nullptr);
  area = nullptr;
  if (!local) return;
  if (!sprite) {
    gameOver();
    return;
  }
  Main::closeWindows(nullptr);
  if (rt::Ref<renderer::PlayerObjectRenderer> player = rt::as<renderer::PlayerObjectRenderer>(sprite)) player->kill();

  modal = rt::make<orvexfl::transition::Modal>(sprite, nullptr);
}

void Player::gameOver() {
  if (modal) {
    rt::Ref<orvexfl::transition::Modal> m = modal;
    modal = nullptr;
    m->kill(nullptr);
  }
  rt::Ref<Player> self(this);
  auto fade = rt::fn([self]() {
    const double offsetY = self->cameraCentered() ? 0 : 72 - 1.5 * kTileSize;
    rt::make<orvexfl::transition::EllipseFade>(rt::fn([]() { Main::gameOver(); }), kFadeFrames, 0.0, offsetY);
  });
  if (orvexfl::WindowCount::window_ct != 0)
    rt::make<orvexfl::InvokeLater>(fade, 0);
  else
    fade->call(rt::Args());
}

void Player::onRespawn() {
  setHealth(kRespawnHealth);
  // tempBuff leaves a buff with as much time or more running.
  stats->get(rt::String("invulnerable"))->tempBuff(1, kInvulnerableSeconds);
}

}  // namespace mining
