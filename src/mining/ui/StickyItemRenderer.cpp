/*
 * Supplies list rows as StickyButton objects, handing each one this renderer, from which the row
 * reads its player and its height while it is being built.
 */
#include "mining/ui/StickyItemRenderer.hpp"

#include "mining/Player.hpp"
#include "mining/ui/StickyButton.hpp"

namespace mining::ui {

StickyItemRenderer::StickyItemRenderer(const rt::Ref<Player>& player, const rt::Ref<rt::Object>& handler)
    : ItemRenderer(handler), player_(player) {}

rt::Ref<platform::display::DisplayObject> StickyItemRenderer::create(const rt::Dynamic& data, double x, double y) {
  // The row takes the renderer's player at this moment, so a later set_player here reaches only
  // rows created afterwards.
  return rt::make<StickyButton>(rt::Ref<StickyItemRenderer>(this), data, x, y);
}

}  // namespace mining::ui

RT_REGISTER(mining::ui::StickyItemRenderer, "com.tamsinvoll.mining.ui.StickyItemRenderer", mining::ui::ItemRenderer)
void mining::ui::StickyItemRenderer::__reflect(rt::ClassBuilder<StickyItemRenderer>& b) {
  using R = StickyItemRenderer;
  b.ctor<rt::Ref<Player>, rt::Ref<rt::Object>>()
      .property("player", &R::get_player, &R::set_player)
      .method("create", &R::create);
}
