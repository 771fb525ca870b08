/*
 * Keeps the dragon's saved and shared state, the `attacks` number and the spawn point, and leaves
 * movement and attacks to its DragonRenderer. Waking changes the number and starts a roar on the
 * sprite, whose end calls the renderer's playIdle, where the next action is chosen. Local changes
 * are announced through __updateAttacks, while __setAttacks takes over a value without announcing
 * it.
 */
#include "mining/enemy/Dragon.hpp"

#include "mining/enemy/DragonRenderer.hpp"
#include "orvexfl/events/IntEvent.hpp"

namespace mining::enemy {

Dragon::Dragon(rt::Ref<world::ObjectInfo> info, double x, double y) : Enemy(std::move(info), x, y) {
  spawnX = xPos;
  spawnY = yTile;
  attacks = -1;
}

rt::Ref<lerps::LerpSpriteBase> Dragon::createRenderer() { return rt::create<DragonRenderer>(rt::Ref<Dragon>(this)); }

rt::Ref<DragonRenderer> Dragon::dragonRenderer() const { return rt::as<DragonRenderer>(renderer); }

bool Dragon::projectileKillCollect() { return true; }

// The dragon never turns: its breath goes where it faces.
bool Dragon::canFlip() { return false; }

// A sleeping dragon (-1) is not hostile; 0 already is.
bool Dragon::isHostile() { return attacks >= 0; }

void Dragon::endSpeak(bool idle) {
  if (!idle) return;
  if (rt::Ref<DragonRenderer> r = dragonRenderer()) {
    r->setFrame(0);
    r->runAnimation(rt::String("listen"), rt::self(r.get(), &DragonRenderer::playIdle));
  }
}

// `awakened` must be set before the roar ends, because playIdle reads it then to attack or take
// off.
void Dragon::awaken() {
  rt::Ref<DragonRenderer> r = dragonRenderer();
  if (!r) return;
  r->awakened = true;
  attacks = 0;
  __updateAttacks();
  r->setFrame(0);
  r->runAnimation(rt::String("roar"), rt::self(r.get(), &DragonRenderer::playIdle));
}

void Dragon::__setAttacks(int32_t value) {
  if (value == attacks) return;
  // Only leaving sleep roars: -1 to 0 does, 3 to 2 just stores the number.
  if (attacks < 0) {
    if (rt::Ref<DragonRenderer> r = dragonRenderer()) {
      r->awakened = true;
      r->setFrame(0);
      r->runAnimation(rt::String("roar"), rt::self(r.get(), &DragonRenderer::playIdle));
    }
  }
  // Stored even when there is no sprite to roar.
  attacks = value;
}

void Dragon::__updateAttacks() {
  rt::Ref<Dragon> hold(this);
  dispatchEvent(rt::make<orvexfl::events::IntEvent>(UPDATE_ATTACKS, attacks));
}

void Dragon::writeData(const rt::Ref<rt::io::Output>& out) {
  Enemy::writeData(out);
  out->writeInt32(spawnX);
  out->writeInt32(spawnY);
  out->writeInt8(attacks);
}

// Must read the same fields in the same order and widths as writeData, after the enemy payload.
void Dragon::readData(const rt::Ref<rt::io::Input>& in, int32_t version) {
  Enemy::readData(in, version);
  spawnX = in->readInt32();
  spawnY = in->readInt32();
  attacks = in->readInt8();
}

}  // namespace mining::enemy

RT_REGISTER(mining::enemy::Dragon, "com.tamsinvoll.mining.enemy.Dragon", mining::enemy::Enemy)
void mining::enemy::Dragon::__reflect(rt::ClassBuilder<Dragon>& b) {
  using D = Dragon;
  b.ctor<rt::Ref<mining::world::ObjectInfo>, double, double>()
      .field("attacks", &D::attacks)
      .field("spawnX", &D::spawnX)
      .field("spawnY", &D::spawnY)
      .method("projectileKillCollect", &D::projectileKillCollect)
      .method("awaken", &D::awaken)
      .method("__setAttacks", &D::__setAttacks)
      .method("__updateAttacks", &D::__updateAttacks);
}
