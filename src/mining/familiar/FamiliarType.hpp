#pragma once
// The definition of one kind of familiar, built once per pair of definition
// id and modifier item (the summoning item's parameter "m") and cached in
// `types` under the id, or id + "#" + the "m" value with a modifier. It
// holds the familiar class to make, the attacks (with the modifier's damage,
// range and cost rules applied), the spawn rules, the upkeep per frame, the
// light radius, the mining bonus and its price, the carried light, the
// riding offsets by flight item and the idle chatter sound; `addInfo`
// writes the familiar's lines into an item tooltip.
//
// The definitions themselves (merged views of the "familiar" data elements)
// are kept in `familiars` by id. Both tables are dropped by `reset`.
//
// Costs are divided by `efficiency`; an efficiency that is not a positive
// finite number counts as 1, and no cost (per second, of an attack, a spawn
// or the mining bonus) is negative or non-finite: such values are logged
// with the definition's id and count as 0.

#include <cstdint>

#include "mining/enemy/Attack.hpp"
#include "mining/familiar/Spawn.hpp"
#include "mining/world/LightInfo.hpp"
#include "orvexfl/IXml.hpp"
#include "platform/geom/Point.hpp"
#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/ClassValue.hpp"
#include "runtime/StringMap.hpp"

namespace mining {
class Player;
}
namespace mining::item {
class Item;
}
namespace platform::display {
class DisplayObjectContainer;
}

namespace mining::familiar {

class Familiar;

class FamiliarType : public rt::Object {
 public:
  RT_CLASS(FamiliarType)

  // `modifier` is the "modifiers" element of the modifier item (null for none).
  FamiliarType(const rt::Ref<orvexfl::IXml>& xml, const rt::Ref<orvexfl::IXml>& modifier);
  explicit FamiliarType(rt::EmptyTag) {}

  rt::String id;
  // The familiar class to make; null: `Familiar` itself.
  rt::Ref<rt::ClassValue> type;
  rt::Ref<rt::Array<rt::Ref<Spawn>>> spawn;
  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> attacks;
  // "costPerSecond" / 60.
  double costPerFrame = 0;
  int32_t sight = 2;
  int32_t breakPowerMod = 0;
  int32_t breakPowerModCost = 0;
  rt::Ref<world::LightInfo> light;
  double efficiency = 1;
  // How many of `spawn` came from the definition itself (the first ones).
  int32_t spawnCt = 0;
  // Riding offsets by flight item id; null until the first "ride" element.
  rt::Ref<rt::StringMap<rt::Ref<platform::geom::Point>>> ride;
  rt::String talk_sfx;

  // id -> definition; null until the first definition and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<orvexfl::IXml>>> familiars;
  // cache key -> built type; null until the first `getType` and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<FamiliarType>>> types;

  // The definition under id, or null; a non-empty id without one logs
  // "No Familiar found: " + id.
  static rt::Ref<orvexfl::IXml> get(const rt::String& id);
  // Stores the definition under id; a taken id logs "Overwrite Familiar: " + id first.
  static void set(const rt::String& id, const rt::Ref<orvexfl::IXml>& entry);
  // Drops both tables (the data reload).
  static void reset();
  // The loader of the data kind "familiar": stores the view under its "id";
  // a definition without an id is logged and skipped.
  static void loadFamiliar(const rt::Ref<orvexfl::IXml>& xml);
  // The type of definition id under the modifier named by the parameter
  // text `params` (the summoning item's custom name); null when id is not
  // registered (nothing is cached then).
  static rt::Ref<FamiliarType> getType(const rt::String& id, const rt::String& params = rt::String());

  // A new familiar of this type for item and player (`xml`: the item
  // definition's "familiar" child); null when the local player's new
  // familiar cannot be placed where it would stand.
  rt::Ref<Familiar> create(const rt::Ref<item::Item>& item, const rt::Ref<Player>& player,
                           const rt::Ref<orvexfl::IXml>& xml);

  // The familiar's tooltip lines from y down; returns the y below the last.
  // `value` is passed through by the tooltip and not read.
  double addInfo(const rt::Ref<platform::display::DisplayObjectContainer>& sprite, double width, double x, double y,
                 int32_t value, const rt::String& params);

  // Changes one attack in place: `damage` is added; the cost is multiplied
  // by `costFactor` unless that is exactly 1; `range` (pixels) is added only
  // to a ranged attack (more than one tile: exactly 16 counts as melee).
  static void modifyAttack(const rt::Ref<enemy::Attack>& attack, int32_t damage, int32_t range, double costFactor);
  // Copies of the attacks, in order, changed by a modifier element: its
  // "attack" (damage bonus), "range" (tiles) and "efficiency" (the cost is
  // divided by it). A missing modifier or attribute changes nothing. Always
  // a new list.
  static rt::Ref<rt::Array<rt::Ref<enemy::Attack>>> modifyAttacks(
      const rt::Ref<rt::Array<rt::Ref<enemy::Attack>>>& attacks, const rt::Ref<orvexfl::IXml>& modifier);

  // The cost factor of a modifier element: 1 / its "efficiency"; 1 without a
  // modifier, without the attribute, or for an efficiency that is not a
  // positive finite number (logged with `owner`).
  static double efficiencyOf(const rt::Ref<orvexfl::IXml>& modifier, const rt::String& owner, double* efficiency = nullptr);
};

}  // namespace mining::familiar
