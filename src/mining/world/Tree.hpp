#pragma once
// A tree: a bush that is cut down rather than picked. It grows like a bush,
// but the player operates it by swinging a melee weapon; it takes damage
// only above its definition's `collect` growth, has a quarter of its health
// (rounded up) from then and its full health once grown. At health 0 it is
// felled: the area hears "tree_cut" (a RemoveEvent), the renderer plays the
// felling and drops the kill loot, and a player who felled it gets the
// player type's "onKill" script, a kill count and the definition's
// "kill_achievement". While it stands in an area its "generateO2" is part of
// the area's oxygen production.
//
// `defense`, `elementDefense` and `generateO2` are read from the definition
// per tree ("defense", "elementDefense", "generateO2"; absent or unparsable
// 0). The record is the bush's.

#include "mining/world/Bush.hpp"
#include "mining/world/TreeInfo.hpp"

namespace mining::world {

class Tree : public Bush {
 public:
  RT_CLASS(Tree)

  static inline const rt::Atom TREE_CUT{"tree_cut"};

  Tree() = default;
  // Direct construction: the same as rt::create.
  Tree(const rt::Ref<TreeInfo>& info, int32_t x, int32_t y) { construct(info, x, y); }
  explicit Tree(rt::EmptyTag) : Bush(rt::EmptyTag{}) {}
  void construct(const rt::Ref<TreeInfo>& info, int32_t x, int32_t y);

  int32_t defense = 0;
  int32_t elementDefense = 0;
  double generateO2 = 0;

  rt::Ref<TreeInfo> getTreeInfo() const;
  bool isGrown();
  bool isCollect();

  // ---- overrides of BaseObject ----
  rt::Ref<lerps::LerpSpriteBase> createRenderer() override;
  void addedToArea() override;
  void removedFromArea(const rt::Ref<rt::Object>& area) override;

  // ---- overrides of Object ----
  // killed: a draw from the kill table; else the bush's harvest when grown,
  // else the first "collect" child's loot, else one `loot` item. A stack
  // below 1 is no loot.
  rt::Dynamic getLoot(const rt::Ref<rt::Object>& element, bool killed) override;
  int32_t getMaxHealth() override;
  void onDeath(const rt::Dynamic& attacker, const rt::Ref<Element>& element) override;
  void defeatedBy(const rt::Dynamic& by) override;
  void setHealth(int32_t value, bool kill = true, const rt::Dynamic& attacker = rt::Dynamic()) override;
  rt::String getDefaultBlood() override;
  int32_t getDefense(const rt::Ref<Element>& element, bool fromBehind, bool critical, bool flag) override;
  rt::Ref<Element> getDefenseElement() override;
  void knockback(int32_t amount, bool ignoreObjects = false) override;
  bool canFlip() override;
  rt::Dynamic getAction(const rt::Ref<rt::Object>& player) override;
  void onOperate(const rt::Ref<rt::Object>& player) override;
  int32_t attackPower(const rt::Dynamic& a, const rt::Dynamic& b, const rt::Dynamic& c, const rt::Dynamic& d,
                      const rt::Dynamic& e) override;
  void setFrameSpeed(const rt::Dynamic& sprite, double speed) override;
  void setEffectPos(const rt::Ref<platform::display::DisplayObject>& sprite, const rt::Dynamic& x,
                    const rt::Dynamic& y) override;

  // ---- overrides of Bush ----
  // The player has a melee weapon for the tree; growth is not looked at.
  bool canCollect(const rt::Ref<rt::Object>& player) override;
  // Health follows the thresholds: a quarter on passing `collect`, topped up
  // on passing `grown`; 0 leaves health alone.
  bool setGrowth(double value) override;

 private:
  // The definition's own maximum (Object's rule).
  int32_t fullHealth();
  // The oxygen production this tree added to its area (taken back on leaving,
  // whatever `generateO2` says by then).
  double o2Added_ = 0;
};

}  // namespace mining::world
