#pragma once
// The attack sprite of a tree that fights back, made from the first
// "attacks" element of the tree's definition and added as a child of the
// tree's sprite. The tree is the attacker and the owner of the attack
// events; while the grown tree stands idle and a player is present in its
// area, the sprite looks for a target on both sides every frame and starts
// the first usable attack at it.
//
// The "attacks" element: "attack" children (one attack each: "damage"
// integer, unparsable 0; "type"; "animation", default "attack"; "range" and
// "cost" numbers; "cooldown" when present), "damage" (one more plain attack
// with animation "attack"), "tile", "target" children (the target ids),
// "fps" (default 15), "friendlyFire" ("false" searches with `canAttack`
// instead of `canHurt`), "animation" (prefix of the animation names, default
// the "tile" value) and "<state>_anim" (the animation of one state).
//
// Made with `rt::create<TreeAttack>(tree, xml)`: the engine's construction
// asks `getAnim("idle")`, which needs the tree and the element.

#include "mining/enemy/AttackRenderer.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world {
class Tree;
class Blocker;
}  // namespace mining::world

namespace mining::renderer {

class TreeAttack : public enemy::AttackRenderer {
 public:
  RT_CLASS(TreeAttack)

  TreeAttack() = default;
  void construct(const rt::Ref<world::Tree>& tree, const rt::Ref<rt::Xml>& xml);

  // The tree (weak: the tree owns its sprite, which owns this one).
  rt::Ref<world::Tree> get_tree() const;
  rt::Ref<rt::Xml> xml;

  void advanceFrame(double delta) override;
  bool shouldAttack(const rt::Ref<world::Object>& target) override;
  void fireEvent(const rt::Ref<rt::Event>& e) override;
  rt::Ref<world::Object> getAttackTarget(const rt::Ref<enemy::Attack>& attack) override;
  bool repeatAttack(const rt::Ref<world::Object>& target) override;
  void _setAnimation(const rt::String& name, double ax = 0, double ay = 0) override;
  rt::Ref<rt::Object> getElement() override;
  rt::Ref<world::Object> getAttacker() override;
  void onMiss(const rt::Ref<world::Object>& target) override;
  rt::Ref<platform::geom::Rectangle> getRectangle() override;
  rt::String getAnim(const rt::String& name) override;
  bool isOwner() override;

  // The friendly-fire test: an attacking tree hurts o when o would take damage from it.
  bool canHurt(const rt::Ref<world::Object>& o);
  // The closest valid target on one side (1: the tree's facing), or null.
  rt::Ref<world::Blocker> getClosestForAttack(int32_t dir = 1);

 private:
  bool tryAttack(const rt::Ref<world::Blocker>& found);
  rt::WeakRef<world::Tree> tree_;
  rt::Ref<rt::Function> canHurtFilter_;
  rt::Ref<rt::Function> canAttackFilter_;
};

}  // namespace mining::renderer
