#pragma once
// A learnable skill read from the data: which stats each level raises, an
// optional script run on every level change, and the price of its levels.
// The registry of skills by id is static.

#include "orvexfl/IXml.hpp"
#include "platform/display/DisplayObject.hpp"
#include "runtime/StringMap.hpp"

namespace mining {

class Player;

class Skill : public rt::Object {
 public:
  explicit Skill(rt::Ref<orvexfl::IXml> xml);
  explicit Skill(rt::EmptyTag) {}

  rt::String id;
  rt::String name;
  rt::String tile;
  int32_t startCost = 0;
  int32_t costPerLevel = 0;
  rt::Ref<orvexfl::IXml> xml;

  // Total price of levels 1..level.
  int32_t getCost(int32_t level) const;
  rt::String getName();
  // The skill's icon tinted by `amount`, or null without a tile.
  rt::Ref<platform::display::DisplayObject> getTile(double amount);
  // Applies a level change of `delta` to the player's stats, then runs the
  // "apply" script.
  void apply(const rt::Ref<Player>& player, int32_t delta);

  // id -> skill; null until the first load and after `reset`.
  static rt::Ref<rt::StringMap<rt::Ref<Skill>>> skills;
  static void load(const rt::Ref<rt::Xml>& element, const rt::String& a, const rt::Dynamic& b);
  static rt::Ref<Skill> get(const rt::String& id);
  static rt::Ref<Skill> _get(const rt::String& id);
  static bool exists(const rt::String& id);
  static void reset();

  RT_CLASS(Skill)
};

}  // namespace mining
