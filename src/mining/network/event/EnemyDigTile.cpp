#include "mining/network/event/EnemyDigTile.hpp"

#include <cmath>

#include "mining/enemy/Enemy.hpp"
#include "mining/enemy/EnemyRenderer.hpp"
#include "mining/network/event/WireFloat.hpp"
#include "mining/renderer/AreaRenderer.hpp"
#include "mining/renderer/BreakBrick.hpp"
#include "mining/world/Area.hpp"
#include "orvexfl/OrvexFL.hpp"
#include "platform/Lib.hpp"
#include "platform/display/Stage.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::network::event {

namespace _EnemyDigTile {

// The dig of a replayed enemy: on every frame of the display stage (not the
// frame hub, so it follows what is drawn) it grows the crack of tile (x, y)
// by `speed` × the frame's delta, up to the crack's last frame, where it
// stays. It ends on the first frame on which the sprite shows another
// animation than `dig` (a started crack then breaks) or the tile is gone (a
// started crack breaks, the sprite goes back to idle). While the sprite is
// off the stage it waits, and starts again when the sprite comes back.
//
// Only its listeners hold it (the sprite's "addedToStage" and
// "removedFromStage", the stage's "enterFrame"); `kill` removes them all and
// so releases it. It holds the sprite and the area's renderer weakly, so a
// sprite dropped while off the stage takes its dig with it.
class EnemyDig : public rt::Object {
 public:
  RT_CLASS(EnemyDig)

  EnemyDig() = default;
  EnemyDig(const rt::Ref<renderer::AreaRenderer>& area, const rt::Ref<enemy::EnemyRenderer>& renderer, int32_t x,
           int32_t y, double speed, rt::String dig);

  rt::WeakRef<renderer::AreaRenderer> area;
  rt::WeakRef<enemy::EnemyRenderer> renderer;
  int32_t x = 0;
  int32_t y = 0;
  double speed = 0;
  rt::String dig;
  // The crack has been started.
  bool start = false;

  // The sprite came onto the stage: frames start (once), this one first.
  void init(const rt::Ref<rt::Event>& event);
  // The sprite left the stage: frames stop until it comes back.
  void destroy(const rt::Ref<rt::Event>& event);
  // Ends the dig for good.
  void kill();
  void enter_frame(const rt::Ref<rt::Event>& event);
};

EnemyDig::EnemyDig(const rt::Ref<renderer::AreaRenderer>& a, const rt::Ref<enemy::EnemyRenderer>& r, int32_t x,
                   int32_t y, double speed, rt::String dig)
    : area(a), renderer(r), x(x), y(y), speed(speed), dig(std::move(dig)) {
  r->addEventListener(rt::Event::ADDED_TO_STAGE, rt::bind(rt::Ref<EnemyDig>(this), &EnemyDig::init));
  r->addEventListener(rt::Event::REMOVED_FROM_STAGE, rt::bind(rt::Ref<EnemyDig>(this), &EnemyDig::destroy));
  if (r->get_stage()) init(nullptr);
}

void EnemyDig::init(const rt::Ref<rt::Event>&) {
  rt::Ref<EnemyDig> hold(this);
  destroy(nullptr);
  platform::Lib::stage()->addEventListener(rt::Event::ENTER_FRAME, rt::bind(hold, &EnemyDig::enter_frame));
  enter_frame(nullptr);
}

void EnemyDig::destroy(const rt::Ref<rt::Event>&) {
  platform::Lib::stage()->removeEventListener(rt::Event::ENTER_FRAME, rt::self(this, &EnemyDig::enter_frame));
}

void EnemyDig::kill() {
  rt::Ref<EnemyDig> hold(this);
  destroy(nullptr);
  if (rt::Ref<enemy::EnemyRenderer> r = renderer.lock()) {
    r->removeEventListener(rt::Event::ADDED_TO_STAGE, rt::self(this, &EnemyDig::init));
    r->removeEventListener(rt::Event::REMOVED_FROM_STAGE, rt::self(this, &EnemyDig::destroy));
  }
}

void EnemyDig::enter_frame(const rt::Ref<rt::Event>&) {
  rt::Ref<EnemyDig> hold(this);
  rt::Ref<enemy::EnemyRenderer> r = renderer.lock();
  rt::Ref<renderer::AreaRenderer> view = area.lock();
  if (!r || !view) {
    kill();
    return;
  }
  if (r->animation != dig) {
    if (start) view->endBrickBreak(x, y);
    kill();
    return;
  }
  if (!view->area || !view->area->getTile(x, y, 0)) {
    if (start) view->endBrickBreak(x, y);
    r->playIdle(rt::Dynamic(r));
    start = false;
    kill();
    return;
  }
  start = true;
  rt::Ref<renderer::BreakBrick> crack = view->getBrickBreak(x, y);
  if (!crack) return;
  // A speed that is no number leaves the crack as it is.
  const double next = crack->frame + speed * orvexfl::OrvexFL::frameTime;
  if (std::isfinite(next)) crack->setFrame(next, false);
}

}  // namespace _EnemyDigTile

bool EnemyDigTile::isValid() { return rt::as<enemy::Enemy>(object) != nullptr; }

void EnemyDigTile::execute(IConnection*) {
  if (!object || !object->renderer) return;
  rt::Ref<world::Area> where = object->getArea();
  if (!where || !where->renderer) return;
  rt::Ref<enemy::EnemyRenderer> r = rt::cast<enemy::EnemyRenderer>(object->renderer);
  rt::Ref<enemy::Enemy> e = rt::cast<enemy::Enemy>(object);
  const rt::String dig = e->getAnim(rt::String("dig"));
  r->setAnimation(dig, 0, 0);
  r->loop = true;
  r->onComplete = nullptr;
  rt::make<_EnemyDigTile::EnemyDig>(where->renderer, r, x, y, speed, dig);
}

void EnemyDigTile::write(const rt::Ref<rt::io::Output>& out, const Users&) {
  writeHeader(out);
  out->writeInt32(x);
  out->writeInt32(y);
  out->writeFloat(speed);
}

void EnemyDigTile::read(const rt::Ref<rt::io::Input>& in, const Users&) {
  readHeader(in);
  x = in->readInt32();
  y = in->readInt32();
  speed = WireFloat::read(in, "EnemyDigTile", "speed");
}

}  // namespace mining::network::event

RT_REGISTER(mining::network::event::EnemyDigTile, "com.tamsinvoll.mining.network.event.EnemyDigTile",
            mining::network::event::ObjectNetworkEvent)
void mining::network::event::EnemyDigTile::__reflect(rt::ClassBuilder<EnemyDigTile>& b) {
  using E = EnemyDigTile;
  // By name: (enemy, tile x, tile y, speed).
  b.ctor<rt::Ref<world::Object>, int32_t, int32_t, double>().field("x", &E::x).field("y", &E::y).field("speed", &E::speed);
}

RT_REGISTER(mining::network::event::_EnemyDigTile::EnemyDig,
            "com.tamsinvoll.mining.network.event._EnemyDigTile.EnemyDig", rt::Object)
void mining::network::event::_EnemyDigTile::EnemyDig::__reflect(rt::ClassBuilder<EnemyDig>& b) {
  using D = EnemyDig;
  b.field("x", &D::x)
      .field("y", &D::y)
      .field("speed", &D::speed)
      .field("dig", &D::dig)
      .field("start", &D::start)
      .method("init", &D::init)
      .method("destroy", &D::destroy)
      .method("kill", &D::kill)
      .method("enter_frame", &D::enter_frame);
}
