#pragma once
// The sprite of a tree. It shows the tree's growth stage (the grow
// animation, its frame the tree's growth), switches to the looping idle
// animation once the grown tree stands in an area with an active player
// (running the definition's "idle" script once per switch, with the action
// flag raised), shakes through the hit animation once when the grown tree
// takes damage from an attacker, and from then on shows the definition
// named by the tree's "hitType" (a bush or tree definition). `onKill`
// fells the tree: the kill loot flies from the tree to the killing player
// (the felling's only loot), a copy of the sprite carries the death effect
// (fade, sound, blood; no loot of its own), and the sprite starts over at
// growth 0 with the tree's own definition.
//
// Children: the tree's health bar (`TreeHealthBar`) and, when the definition
// has an "attacks" element, the attack sprite (`TreeAttack`; behind the tree
// with behind="true"). Every animation is anchored at its bottom centre.
// "glow" = "true" draws the tree through the glow pass.
//
// While a test has set `kills`, each `onKill` is recorded as {tree,
// killer, element}.

#include "mining/renderer/TreeAttack.hpp"
#include "mining/world/BushInfo.hpp"
#include "platform/geom/Rectangle.hpp"
#include "runtime/Anon.hpp"
#include "runtime/Array.hpp"
#include "runtime/Subscription.hpp"
#include "runtime/WeakRef.hpp"
#include "tiles/render/TileAnimationRenderer.hpp"

namespace mining::world {
class Tree;
}  // namespace mining::world

namespace mining::renderer {

class TreeRenderer : public tiles::render::TileAnimationRenderer {
 public:
  RT_CLASS(TreeRenderer)

  static constexpr double FPS = 15;

  explicit TreeRenderer(const rt::Ref<world::Tree>& tree);
  explicit TreeRenderer(rt::EmptyTag) : TileAnimationRenderer(nullptr, FPS) {}

  bool glow = false;
  // The tree shown (weak: the tree owns its sprite).
  rt::Ref<world::Tree> get_tree() const;
  // The definition shown now: the tree's own, or its "hitType" variant.
  rt::Ref<world::BushInfo> info;
  rt::Ref<TreeAttack> attack;
  // True while the hit animation plays.
  bool animate = false;

  // Made by the first tree sprite: x -100, y -100, width 200, height Tile.SIZE + 100.
  static rt::Ref<platform::geom::Rectangle> bounds;

  void init(const rt::Ref<rt::Event>& event) override;
  void destroy(const rt::Ref<rt::Event>& event) override;
  void advanceFrame(double delta) override;
  // Always anchored at the bottom centre, whatever the caller passes.
  void setAnimation(const rt::String& name, double anchorX = 0, double anchorY = 0) override;
  // Shows the animation of the growth stage.
  void updateAnim();
  // Listener of the tree's "change_health".
  void onHit(const rt::Ref<rt::Event>& e);
  // Swaps the shown definition to (on) or from the "hitType" variant; true when it swapped.
  bool setHit(bool on);
  // The felling (see the header); nulls for a felling without killer.
  void onKill(const rt::Dynamic& killer, const rt::Ref<rt::Object>& element);

  void __renderGL(platform::render::RenderSession& rs) override;
  void superRenderGL(platform::render::RenderSession& rs);

  static rt::Ref<rt::Array<rt::Ref<rt::Anon>>> kills;

 private:
  // The state animation names of `info`, worked out again when the
  // definition or the animation registry changes (asked every frame).
  void refreshNames();
  rt::WeakRef<world::Tree> tree_;
  rt::Subscription healthChanged_;
  rt::Object* namesOf_ = nullptr;
  uint64_t namesGeneration_ = ~uint64_t(0);
  bool namesRegistry_ = false;
  rt::String hitName_, growName_, idleName_;
  bool idleRegistered_ = false;
  // The hit animation of the tree's own definition is not built yet: it is
  // built, in its place among the animations, when first shown.
  bool hitDeferred_ = false;
};

}  // namespace mining::renderer
