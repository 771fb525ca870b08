#include "mining/renderer/BasicAttackRenderer.hpp"

#include "tiles/Tile.hpp"

namespace mining::renderer {

BasicAttackRenderer::BasicAttackRenderer(const rt::String& tileName, const rt::Ref<rt::Object>& o,
                                         const rt::Ref<rt::DynArray>& attacks)
    : enemy::AttackRenderer(tiles::Tile::get(tileName), 10), object(o), list(attacks) {
  if (!list) list = rt::make<rt::DynArray>();
  if (!tileName.isNull()) {
    idle = rt::String(tileName.std() + ".idle");
    playIdle();
  }
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::BasicAttackRenderer, "com.tamsinvoll.mining.renderer.BasicAttackRenderer",
            mining::enemy::AttackRenderer)
void mining::renderer::BasicAttackRenderer::__reflect(rt::ClassBuilder<BasicAttackRenderer>& b) {
  using R = BasicAttackRenderer;
  b.ctor<rt::String, rt::Ref<rt::Object>, rt::Ref<rt::DynArray>>()
      .property("object", &R::get_object, nullptr)
      .field("list", &R::list);
}
