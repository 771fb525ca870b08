/*
 * Registers the projectile picture with the runtime's reflection: instances can be made without
 * arguments, starting with a null tile, no glow and zero color and white, and then be filled
 * through the exposed fields.
 */
#include "mining/network/event/usetoolevent/Proj.hpp"

RT_REGISTER(mining::network::event::_UseToolEvent::Proj, "com.tamsinvoll.mining.network.event._UseToolEvent.Proj",
            rt::Object)
void mining::network::event::_UseToolEvent::Proj::__reflect(rt::ClassBuilder<Proj>& b) {
  using P = Proj;
  b.ctor<>()
      .implements(mining::renderer::IProjectile::__staticClass())
      .field("tile", &P::tile)
      .field("glow", &P::glow)
      .field("color", &P::color)
      .field("white", &P::white)
      .method("getTile", &P::getTile)
      .method("isGlow", &P::isGlow)
      .method("getColor", &P::getColor)
      .method("getWhite", &P::getWhite);
}
