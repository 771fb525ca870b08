// The object watcher's listeners on an enemy. Its moves, its arms' swings
// and its dragon's behaviour state are raised only by the game that drives
// the enemy, so they are always sent (nothing is sent while a replayed event
// that blocks sends runs); the hidden state and the defence of any attackable
// object are sent by the game whose player is active in its area.

#include "mining/enemy/Arm.hpp"
#include "mining/enemy/ArmEvent.hpp"
#include "mining/enemy/Dragon.hpp"
#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/ArmMoveEvent.hpp"
#include "mining/network/event/DragonAttacks.hpp"
#include "mining/network/event/EnemyDigTile.hpp"
#include "mining/network/event/RegrowArm.hpp"
#include "mining/network/event/SetEnemyPos.hpp"
#include "mining/network/event/SetEnemyTile.hpp"
#include "mining/network/event/UpdateDefense.hpp"
#include "mining/network/event/UpdateHidden.hpp"
#include "mining/world/AttackableObject.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace mining::network {

namespace {

// Whether this game's player is active in the object's area.
bool activeArea(const rt::Ref<world::Object>& o) {
  rt::Ref<world::Area> a = o->getArea();
  return a && a->isActivePlayer();
}

}  // namespace

void WatchObject::listenEnemy() {
  if (rt::as<enemy::Enemy>(object)) {
    listen(object, enemy::Enemy::ESET_TILE, &WatchObject::eset_tile);
    listen(object, enemy::Enemy::EMOVE_TO, &WatchObject::emove_to);
    listen(object, enemy::Enemy::DIG_TILE, &WatchObject::dig_tile);
    listen(object, rt::Atom("arm_move"), &WatchObject::arm_move);
  }
  // Any link of an arm grows back, the tip too, which need not be an enemy.
  listen(object, rt::Atom("regrow"), &WatchObject::regrow_arm);
  if (rt::as<enemy::Dragon>(object)) listen(object, enemy::Dragon::UPDATE_ATTACKS, &WatchObject::update_attacks);
  if (rt::as<world::AttackableObject>(object)) {
    listen(object, world::AttackableObject::UPDATE_DEFENSE, &WatchObject::update_defense);
    listen(object, world::AttackableObject::HIDDEN, &WatchObject::update_hidden);
  }
}

void WatchObject::eset_tile(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (move)
    send(rt::make<event::SetEnemyTile>(object, object->xPos, object->yTile, move->x, move->y, move->speed));
}

void WatchObject::emove_to(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (move) send(rt::make<event::SetEnemyPos>(object, move->x, move->y, move->speed));
}

void WatchObject::dig_tile(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (move) send(rt::make<event::EnemyDigTile>(object, move->x, move->y, move->speed));
}

void WatchObject::arm_move(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::ArmEvent>(e);
  auto owner = rt::as<enemy::Enemy>(object);
  if (!move || !owner || !owner->arms) return;
  for (int32_t i = 0; i < owner->arms->length(); ++i)
    if (owner->arms->get(i).get() == move->arm.get()) {
      send(rt::make<event::ArmMoveEvent>(object, i, move->angles));
      return;
    }
}

void WatchObject::regrow_arm(const rt::Ref<rt::Event>&) { send(rt::make<event::RegrowArm>(object)); }

void WatchObject::update_attacks(const rt::Ref<rt::Event>& e) {
  auto value = rt::as<orvexfl::events::IntEvent>(e);
  if (value) send(rt::make<event::DragonAttacks>(object, value->value));
}

void WatchObject::update_defense(const rt::Ref<rt::Event>&) {
  auto fighter = rt::as<world::AttackableObject>(object);
  if (fighter && activeArea(object))
    send(rt::make<event::UpdateDefense>(object, fighter->front_defense, fighter->back_defense));
}

void WatchObject::update_hidden(const rt::Ref<rt::Event>&) {
  auto fighter = rt::as<world::AttackableObject>(object);
  if (fighter && activeArea(object)) send(rt::make<event::UpdateHidden>(object, fighter->_hidden));
}

}  // namespace mining::network
