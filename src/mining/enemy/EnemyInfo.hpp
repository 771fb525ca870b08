#pragma once
// An enemy definition ("enemy" elements): a rideable definition with what is
// particular to enemies:
// - the kind class, named by "type" ("surface" names
//   com.tamsinvoll.mining.enemy.Surface); an unknown name is logged ("No
//   enemy type found: ") and the definition makes plain enemies;
// - the capture table: the "trapped" attribute (smallest power 1) and the
//   "capture" children ("trapped", "minCapture"), sorted by smallest power,
//   highest first; a trap yields the first registered item its power reaches
//   (four times the power with a trap of the enemy's own "element");
// - the loot tables: all "loot" children together, then one per "lootSet";
// - the sub-objects built with each enemy ("object" children: an "id" names
//   a definition, else the element is an inline object definition);
// - the ids of the definitions it attacks ("target" children).
// Capturing sets the local player's flag "capture." + ("captureId", else the
// id), runs the "onCapture" event and gains the "trap_achievement".

#include "mining/LootHandler.hpp"
#include "mining/item/ItemInfo.hpp"
#include "mining/world/RideableInfo.hpp"
#include "orvex/common/Pair.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/StringMap.hpp"

namespace mining::enemy {

class LootIterator;

class EnemyInfo : public world::RideableInfo {
 public:
  RT_CLASS(EnemyInfo)

  // The package of the kind classes.
  static constexpr const char* KIND_PACKAGE = "com.tamsinvoll.mining.enemy.";

  explicit EnemyInfo(const rt::Ref<orvexfl::IXml>& xml);
  explicit EnemyInfo(rt::EmptyTag) : world::RideableInfo(rt::EmptyTag{}) {}

  // (item id, smallest power) entries, highest power first; null: no capture.
  rt::Ref<rt::Array<rt::Ref<orvex::common::Pair>>> capture;
  // The kind class, or null for plain enemies.
  rt::Ref<rt::ClassValue> type;
  // The ids of the "target" children; null when there are none.
  rt::Ref<rt::StringMap<bool>> attack_ids;
  // The loot tables, in order (never null).
  rt::Ref<rt::Array<rt::Ref<LootHandler>>> loot = rt::make<rt::Array<rt::Ref<LootHandler>>>();
  // The sub-object definitions; null when there is no "object" child.
  rt::Ref<rt::Array<rt::Ref<world::ObjectInfo>>> subobjects;

  // A new enemy of the kind class (null when the class makes no world
  // object), else a plain Enemy, at (x, y) pixels.
  rt::Ref<world::Object> create(rt::Dynamic x, rt::Dynamic y) override;
  // "enemy": the last fallback of animation names.
  rt::String getType() override;

  // The item a capture of that power with a trap of that element yields.
  rt::Ref<item::ItemInfo> getCapture(double power, const rt::Ref<world::Element>& element);
  // A catch: the flag, the "onCapture" event, the achievement; answers getCapture.
  rt::Ref<item::ItemInfo> onCapture(double power, const rt::Ref<world::Element>& element);
  // Appends an entry (no re-sorting).
  void addCapture(const rt::String& trapped, int32_t minCapture);
  // b.second - a.second: descending smallest power.
  static int32_t sortValue(const rt::Ref<orvex::common::Pair>& a, const rt::Ref<orvex::common::Pair>& b);
  // The loot of one kill by `element` (may be null).
  rt::Ref<LootIterator> getLoot(const rt::Ref<world::Element>& element);
  // Whether an enemy of this definition blocks objects of `other`.
  bool blockObject(const rt::Ref<world::ObjectInfo>& other);

  // Whether the definition's attribute is "true" / is not "false".
  bool isTrue(const char* attribute) const;
  bool notFalse(const char* attribute) const;

  // The animation id `getAnim` gives for a state (not null) of an enemy
  // whose animation prefix is `prefix` (null: none). Remembered per prefix
  // and shared by every sprite of the definition: the engine asks every
  // frame, and each new sprite would build the same names again. Starts
  // over when the animation registry changes (an animation registered since
  // may answer a state) or the definition's tile does.
  rt::String animId(const rt::String& state, const rt::String& prefix);

 private:
  rt::Ref<rt::StringMap<rt::String>> ownAnimIds_;                               // no prefix
  rt::Ref<rt::StringMap<rt::Ref<rt::StringMap<rt::String>>>> prefixedAnimIds_;  // by prefix
  rt::String animTile_;
  const void* animRegistry_ = nullptr;
  uint64_t animGeneration_ = 0;
};

}  // namespace mining::enemy
