#pragma once
// An enemy definition ("enemy" elements): a fighting definition with the
// loot tables its enemies leave and what a trap catches of them.
//
// Loot: all "loot" children together make the first table; each "lootSet"
// child makes one more table over its own "loot" children, in document order.
//
// Interim: enemies of a definition are plain `Enemy` objects (no kinds by
// "type" yet), and what a trap catches is the item named by the "catch"
// attribute, for every capture value and element.

#include "mining/LootHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/AttackableInfo.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"

namespace mining::enemy {

class EnemyInfo : public world::AttackableInfo {
 public:
  RT_CLASS(EnemyInfo)

  explicit EnemyInfo(rt::Ref<orvexfl::IXml> xml);
  explicit EnemyInfo(rt::EmptyTag) : world::AttackableInfo(rt::EmptyTag{}) {}

  // The loot tables, in order (never null once read).
  rt::Ref<rt::Array<rt::Ref<LootHandler>>> loot = rt::make<rt::Array<rt::Ref<LootHandler>>>();

  // "enemy": the last fallback of animation names.
  rt::String getType() override;
  // A new enemy of this definition at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;

  // The item type a trap of capture value `capture` catches of this enemy
  // with `element`, or null when it catches nothing.
  virtual rt::Ref<item::ItemInfo> getCapture(double capture, const rt::Ref<world::Element>& element);
  // A catch: sets the local player's flag "capture." + ("captureId", else the
  // id), runs the "onCapture" event, gains the "trap_achievement"
  // achievement when named, and answers `getCapture`.
  virtual rt::Ref<item::ItemInfo> onCapture(double capture, const rt::Ref<world::Element>& element);
};

}  // namespace mining::enemy
