/*
 * Assembles the blueprint's sprite once, in the constructor, from the blueprint and its structure.
 * The health bar is added after the animation, so it draws on top.
 */
#include "mining/world/BlueprintRenderer.hpp"

#include <cmath>

#include "mining/item/Action.hpp"
#include "mining/renderer/ObjectHealthBar.hpp"
#include "mining/structure/StructureInfo.hpp"
#include "mining/world/BlueprintObject.hpp"
#include "orvexfl/TileDrawer.hpp"
#include "tiles/render/PlayAnimation.hpp"

namespace mining::world {

BlueprintRenderer::BlueprintRenderer(const rt::Ref<BlueprintObject>& b) : blueprint(b) {
  static const rt::String kCenterX("centerX"), kFalse("false");
  if (!b) return;
  rt::Ref<structure::StructureInfo> s = b->structure;
  if (s) {
    auto anim = rt::make<tiles::render::PlayAnimation>(s->tile.as<rt::Object>(), item::Action::getStructAnim(s), 10,
                                                       true, nullptr, 0, -0.5);
    double c = 0;
    // Centres the tile in the structure's width, rounding halves up: width 64 with a tile of 48
    // gives 8, 33 with 16 gives 9. A "centerX" of "false" leaves the shift at 0.
    if (!(s->xml && s->xml->get(kCenterX) == kFalse)) {
      const int32_t w = s->tile.isNull() ? 0 : orvexfl::TileDrawer::widthOf(s->tile, 0, 0);
      c = std::floor((s->width - w) * 0.5 + 0.5);
    }
    anim->set_x(anim->get_x() + c + s->offsetX - b->_width * 0.5);
    anim->set_y(anim->get_y() + s->offsetY);
    anim->set_alpha(BlueprintObject::ALPHA);
    addChild(anim);
  }
  auto bar = rt::make<renderer::ObjectHealthBar>(b);
  bar->set_x(bar->get_x() + b->offsetX);
  // A height of 100 moves the bar down 60 pixels plus the structure's offset; at 40 or less
  // neither is applied.
  if (b->_height > BAR_HEIGHT) bar->set_y(bar->get_y() + b->_height - BAR_HEIGHT + (s ? s->offsetY : 0));
  addChild(bar);
}

}  // namespace mining::world

RT_REGISTER(mining::world::BlueprintRenderer, "com.tamsinvoll.mining.world.BlueprintRenderer", lerps::LerpSpriteFL)
void mining::world::BlueprintRenderer::__reflect(rt::ClassBuilder<BlueprintRenderer>& b) {
  b.ctor<rt::Ref<BlueprintObject>>();
}
