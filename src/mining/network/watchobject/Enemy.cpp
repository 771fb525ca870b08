// The object watcher's listeners on an enemy. The moves are announced only
// by the game that owns the enemy, so they are always sent (nothing is sent
// while a replayed event that blocks sends runs); the hidden state and the
// defence overrides are sent by the game that drives the enemy's area.

#include <vector>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/SetTileEvent.hpp"
#include "mining/network/WatchObject.hpp"
#include "mining/network/event/UpdateDefense.hpp"
#include "mining/network/event/UpdateHidden.hpp"
#include "mining/world/Area.hpp"

namespace mining::network {

void WatchObject::listenEnemy() {
  if (!rt::as<enemy::Enemy>(object)) return;
  listen(object, enemy::Enemy::ESET_TILE.str().c_str(), &WatchObject::onEnemyTile);
  listen(object, enemy::Enemy::EMOVE_TO.str().c_str(), &WatchObject::onEnemyMove);
  listen(object, enemy::Enemy::DIG_TILE.str().c_str(), &WatchObject::onEnemyDig);
  listen(object, enemy::Enemy::HIDDEN.str().c_str(), &WatchObject::onHidden);
  listen(object, enemy::Enemy::UPDATE_DEFENSE.str().c_str(), &WatchObject::onDefense);
}

void WatchObject::sendEnemyMove(const rt::Ref<rt::Event>& e, const char* className,
                                std::initializer_list<rt::Dynamic> args) {
  if (!maySend(e, true)) return;
  const rt::ClassInfo* c = rt::ClassInfo::byName(className);
  rt::Ref<event::ObjectNetworkEvent> made;
  if (c && c->canCreate()) {
    const std::vector<rt::Dynamic> list(args);
    made = rt::as<event::ObjectNetworkEvent>(c->create(list));
  }
  if (made)
    send(made);
  else
    sentKinds->push(e->type.str());
}

void WatchObject::onEnemyTile(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (!move) return;
  sendEnemyMove(e, "com.tamsinvoll.mining.network.event.SetEnemyTile",
                {rt::Dynamic(object), rt::Dynamic(object->xPos), rt::Dynamic(object->yTile), rt::Dynamic(move->x),
                 rt::Dynamic(move->y), rt::Dynamic(move->speed)});
}

void WatchObject::onEnemyMove(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (!move) return;
  sendEnemyMove(e, "com.tamsinvoll.mining.network.event.SetEnemyPos",
                {rt::Dynamic(object), rt::Dynamic(move->x), rt::Dynamic(move->y), rt::Dynamic(move->speed)});
}

void WatchObject::onEnemyDig(const rt::Ref<rt::Event>& e) {
  auto move = rt::as<enemy::SetTileEvent>(e);
  if (!move) return;
  sendEnemyMove(e, "com.tamsinvoll.mining.network.event.EnemyDigTile",
                {rt::Dynamic(object), rt::Dynamic(move->x), rt::Dynamic(move->y), rt::Dynamic(move->speed)});
}

namespace {
// Whether this game drives the area the object is in.
bool drivesArea(const rt::Ref<world::Object>& o) {
  rt::Ref<world::Area> a = o ? o->getArea() : nullptr;
  return a && a->isActivePlayer();
}
}  // namespace

void WatchObject::onHidden(const rt::Ref<rt::Event>& e) {
  auto enemy = rt::as<enemy::Enemy>(object);
  if (!enemy || !drivesArea(object) || !maySend(e, true)) return;
  send(rt::make<event::UpdateHidden>(object, enemy->_hidden));
}

void WatchObject::onDefense(const rt::Ref<rt::Event>& e) {
  auto enemy = rt::as<enemy::Enemy>(object);
  if (!enemy || !drivesArea(object) || !maySend(e, true)) return;
  send(rt::make<event::UpdateDefense>(object, enemy->front_defense, enemy->back_defense));
}

}  // namespace mining::network
