#include "mining/network/event/EnemyDigTile.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyInfo.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/display/Stage.hpp"
#include "tiles/TileAnimation.hpp"

namespace mining::network::event {

bool EnemyDigTile::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void EnemyDigTile::execute(IConnection* connection) {
  rt::Ref<enemy::Enemy> e = rt::as<enemy::Enemy>(object);
  rt::Ref<enemy::EnemyRenderer> r = e ? rt::as<enemy::EnemyRenderer>(e->renderer) : nullptr;
  rt::Ref<world::Area> area = e ? e->getArea() : nullptr;
  if (!r || !area || !area->renderer) return;
  const rt::String dig = r->getAnim(rt::String("dig"));
  r->setAnimation(dig, 0, 0);
  r->loop = true;
  r->onComplete = nullptr;
  auto crack = rt::make<_EnemyDigTile::DigCrack>(e, area->renderer, x, y, speed);
  crack->digAnim = r->animation;
  orvexfl::OrvexFL::addEnterFrame(rt::Ref<rt::Object>(crack));
}

void EnemyDigTile::write(const rt::Ref<rt::io::Output>& out, const Users& users) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeDouble(speed);
}

void EnemyDigTile::read(const rt::Ref<rt::io::Input>& in, const Users& users) {
  readHeader(in);
  x = in->readInt32();
  y = in->readInt32();
  speed = in->readDouble();
}

namespace _EnemyDigTile {

DigCrack::DigCrack(const rt::Ref<world::Object>& e, const rt::Ref<renderer::AreaRenderer>& v, int32_t x, int32_t y,
                   double speed)
    : enemy(e), view(v), x(x), y(y), speed(speed) {}

void DigCrack::stop() { orvexfl::OrvexFL::removeEnterFrame(rt::Ref<rt::Object>(this)); }

void DigCrack::enter_frame(double delta) {
  rt::Ref<DigCrack> hold(this);
  rt::Ref<world::Object> e = enemy.lock();
  rt::Ref<renderer::AreaRenderer> v = view.lock();
  rt::Ref<world::Area> area = e ? e->getArea() : nullptr;
  rt::Ref<enemy::EnemyRenderer> r = e ? rt::as<enemy::EnemyRenderer>(e->renderer) : nullptr;
  // The enemy left, stopped digging, or the tile is gone: the crack heals by itself.
  if (!e || !v || !area || area->renderer.get() != v.get() || !r || !r->get_stage() || r->animation != digAnim ||
      !area->getTile(x, y, 0)) {
    stop();
    return;
  }
  rt::Ref<renderer::BreakBrick> crack = v->getBrickBreak(x, y);
  if (!crack) {
    stop();
    return;
  }
  crack->setFrame(crack->frame + delta * speed);
  const double end = crack->anim && crack->deltaFrame != 0 ? crack->anim->totalLength() / crack->deltaFrame : 1;
  if (end - 0.001 > crack->frame) return;
  v->endBrickBreak(x, y, false);
  stop();
}

}  // namespace _EnemyDigTile

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::EnemyDigTile, "com.tamsinvoll.mining.network.event.EnemyDigTile",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::EnemyDigTile::__reflect(rt::ClassBuilder<EnemyDigTile>& b) {
  using E = EnemyDigTile;
  // By name: (enemy, tile x, tile y, speed).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, double>().field("x", &E::x).field("y", &E::y).field("speed", &E::speed);
}

RT_REGISTER(mining::network::event::_EnemyDigTile::DigCrack,
            "com.tamsinvoll.mining.network.event._EnemyDigTile.DigCrack", rt::Object)
void mining::network::event::_EnemyDigTile::DigCrack::__reflect(rt::ClassBuilder<DigCrack>& b) {
  using D = DigCrack;
  b.ctor<>()
      .field("x", &D::x)
      .field("y", &D::y)
      .field("speed", &D::speed)
      .field("digAnim", &D::digAnim)
      .method("enter_frame", &D::enter_frame)
      .method("stop", &D::stop)
      .implements(orvexfl::EnterFrameHandler::__staticClass());
}
