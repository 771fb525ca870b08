#include "mining/world/Projectile.hpp"

#include "orvexfl/TouchAdapter.hpp"

namespace mining::world {

void Projectile::addedToArea() {}

void Projectile::removedFromArea(const rt::Ref<rt::Object>&) {}

void Projectile::__runEvent(const rt::String&, const rt::Dynamic&, const rt::Dynamic&, const rt::Dynamic&) {}

void Projectile::wrap(const std::function<void()>& f) {
  struct Restore {
    bool saved;
    ~Restore() { orvexfl::TouchAdapter::__is_action_key = saved; }
  } restore{orvexfl::TouchAdapter::__is_action_key};
  orvexfl::TouchAdapter::__is_action_key = __is_action_key;
  f();
}

rt::Ref<lerps::LerpSpriteFL> Projectile::createRenderer() { return rt::make<lerps::LerpSpriteFL>(); }

}  // namespace mining::world

RT_REGISTER(mining::world::Projectile, "com.tamsinvoll.mining.world.Projectile", rt::EventDispatcher)
void mining::world::Projectile::__reflect(rt::ClassBuilder<mining::world::Projectile>& b) {
  using P = mining::world::Projectile;
  b.ctor<>()
      .property("area", &P::get_area, &P::set_area)
      .field("__is_action_key", &P::__is_action_key)
      .field("color", &P::color)
      .field("colorScale", &P::colorScale)
      .method("addedToArea", &P::addedToArea)
      .method("removedFromArea", &P::removedFromArea)
      .method("__runEvent", &P::__runEvent)
      .field("renderer", &P::renderer)
      .method("createRenderer", &P::createRenderer);
}
