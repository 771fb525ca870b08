#pragma once
// The sprite of a tree.
// Interim: the bush's sprite (the grow animation at the tree's growth, the
// harvest animation played through) with an `attack` sprite slot that
// nothing fills yet. `onKill` plays no felling: it drops the kill loot (the
// tree's getLoot(element, true)) with the loot-collect effect while the
// tree's area is shown and lets the tree regrow at once from growth 0;
// while a test has set `kills`, each call is recorded as {tree, killer,
// element}.

#include "mining/world/BushRenderer.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"

namespace mining::world {
class Tree;
}

namespace mining::renderer {

class TreeRenderer : public world::_Bush::BushRenderer {
 public:
  RT_CLASS(TreeRenderer)

  explicit TreeRenderer(const rt::Ref<world::Tree>& tree);

  // The renderer's attack sprite, or null.
  rt::Ref<lerps::LerpSpriteBase> attack;

  // The felling of the tree (see the header); nulls for a felling without killer.
  void onKill(const rt::Dynamic& killer, const rt::Ref<rt::Object>& element);

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> kills;
};

}  // namespace mining::renderer
