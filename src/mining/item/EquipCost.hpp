#pragma once
// What it costs to keep a worn item working: health, stamina, wear of the
// item itself and an amount from one of the player's storage pools (each
// negative for a gain), paid only while its conditions hold (daylight or
// darkness, day or night, player injured or not, item undamaged or not).
//
// Condition fields are tri-state: 0 no condition, 1 the condition must
// hold ("true"), -1 it must fail (any other text). The record is read once
// from its element and shared by every item of its definition.

#include <cstdint>

#include "orvex/common/mutable/Mutable.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObjectContainer.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining {
class Player;
}
namespace mining::item {

class Storage;

class EquipCost : public rt::Object {
 public:
  RT_CLASS(EquipCost)

  explicit EquipCost(const rt::Ref<orvexfl::IXml>& xml);
  explicit EquipCost(rt::EmptyTag) {}

  int32_t health = 0;
  int32_t stamina = 0;
  int32_t durability = 0;
  rt::String storage;
  int32_t storageCost = 0;
  int32_t daylight = 0;
  int32_t day = 0;
  int32_t injured = 0;
  int32_t full = 0;
  rt::String desc;

  // True when a condition switches the cost off now.
  bool cancelRun(const rt::Ref<Player>& player, const rt::String& slot);
  // True when nothing prevents using the item now (health and stamina are
  // never tested).
  bool canRun(const rt::Ref<Player>& player, const rt::String& slot);
  // Pays every part of the cost, in order, unless a condition switches it off.
  void run(const rt::Ref<Player>& player, const rt::String& slot);
  // The text describing the cost: "desc" when it resolves, else the
  // "item.descriptions" text of key plus the suffix of the first condition.
  rt::Ref<orvex::common::mutables::Mutable> getDesc(const rt::String& key = rt::String("cost_per_s"));
  // One cost line of an info text; returns the y of the next line.
  int32_t addLine(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, int32_t width, int32_t x, int32_t y, const rt::String& name,
                  int32_t amount, bool colon = false, const rt::String& key = rt::String("cost_per_s"));
  // The health, stamina and storage lines, one below the other.
  int32_t addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, int32_t width, int32_t x, int32_t y,
                  const rt::String& key = rt::String("cost_per_s"));

  // The player's pool of that name, made over the player's inventory,
  // entered and announced ("add_storage") on first use.
  static rt::Ref<Storage> getPool(const rt::Ref<Player>& player, const rt::String& name);
  // The value text of a cost line: -amount rounded to two decimals, "+"
  // in front of a gain.
  static rt::String valueText(int32_t amount);
};

}  // namespace mining::item
