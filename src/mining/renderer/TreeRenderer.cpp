#include "mining/renderer/TreeRenderer.hpp"

#include "mining/renderer/CollectLoot.hpp"
#include "mining/world/Area.hpp"
#include "mining/world/Tree.hpp"

namespace mining::renderer {

rt::Ref<rt::Array<rt::Ref<rt::Anon>>> TreeRenderer::kills;

TreeRenderer::TreeRenderer(const rt::Ref<world::Tree>& tree) : BushRenderer(tree) {}

void TreeRenderer::onKill(const rt::Dynamic& killer, const rt::Ref<rt::Object>& element) {
  rt::Ref<world::Tree> tree = rt::as<world::Tree>(get_bush());
  if (kills) {
    auto rec = rt::make<rt::Anon>();
    rec->set("tree", rt::Dynamic(tree));
    rec->set("killer", killer);
    rec->set("element", rt::Dynamic(element));
    kills->push(rec);
  }
  if (!tree) return;
  rt::Ref<world::Area> a = tree->getArea();
  if (a && a->renderer) {
    const rt::Dynamic loot = tree->getLoot(element, true);
    if (!loot.isNull()) CollectLoot::collect(loot, a->renderer, tree->xPos, tree->yTile + 8);
  }
  tree->setGrowth(0);
  tree->regrow(rt::Ref<rt::Object>(this));
}

}  // namespace mining::renderer

RT_REGISTER(mining::renderer::TreeRenderer, "com.tamsinvoll.mining.renderer.TreeRenderer",
            mining::world::_Bush::BushRenderer)
void mining::renderer::TreeRenderer::__reflect(rt::ClassBuilder<TreeRenderer>& b) {
  using R = TreeRenderer;
  b.ctor<rt::Ref<world::Tree>>()
      .field("attack", &R::attack)
      .method("onKill", &R::onKill)
      .staticField("kills", &R::kills);
}
