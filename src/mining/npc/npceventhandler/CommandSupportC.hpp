#pragma once
// Helpers the item, quest, progress, object, area and tile commands share;
// included by their sources only.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "mining/item/ItemInfo.hpp"
#include "mining/npc/NPCEventHandler.hpp"
#include "mining/item/Recipe.hpp"
#include "mining/npc/npceventhandler/CommandSupportA.hpp"
#include "mining/npc/npceventhandler/CommandSupportB.hpp"
#include "orvexfl/XmlPath.hpp"
#include "orvexfl/events/EventHandler.hpp"
#include "runtime/ByName.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/RunBudget.hpp"
#include "runtime/StringMap.hpp"
#include "runtime/Throw.hpp"
#include "runtime/Xml.hpp"

namespace mining::npc::commands_c {

// An attribute's script evaluated with the variables: null for an absent
// attribute (nothing reported); a failure is reported ("Script Error: ...")
// and gives null. The same function as the other commands' helpers (one
// entity, so sources that see both helper sets find no ambiguity).
using command_b::evaluated;

inline rt::Dynamic evaluatedAttr(const rt::Xml& x, const char* name, const rt::Ref<rt::DynStringMap>& vars) {
  return evaluated(x.get(rt::String(name)), vars);
}

// Flags: on only for "true"; the "on by default" kind is off only for "false".
using support_a::flagOn;
inline bool flagNotOff(const rt::Xml& x, const char* name) { return !(x.get(rt::String(name)) == rt::String("false")); }

// The eval-or-id form: "eval" evaluated and turned into text (a failed or
// null value reads "null"), else the plain "id".
inline rt::String idOf(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  static const rt::String kEval("eval"), kId("id");
  if (x.exists(kEval)) return evaluated(x.get(kEval), vars).toString();
  return x.get(kId);
}

// An item value made from a definition's durability less the given
// remaining amount (truncated), kept within what an item value holds:
// never below nothing, never above 65,535.
inline int32_t valueFromDurability(const rt::Ref<item::ItemInfo>& info, double given) {
  const rt::String durability = info && info->xml ? info->xml->get(rt::String("durability")) : rt::String();
  const int64_t full = durability.isNull() ? 0 : rt::parseInt(durability.view()).value_or(0);
  const double less = std::isfinite(given) ? std::trunc(given) : 0;
  const double v = static_cast<double>(full) - less;
  return static_cast<int32_t>(std::clamp(v, 0.0, 65535.0));
}

// A script variable as a whole number; 0 when the map lacks it.
inline int32_t intVar(const rt::Ref<rt::DynStringMap>& vars, const char* name) {
  const rt::String key(name);
  return vars && vars->exists(key) ? vars->get(key).toInt() : 0;
}

// The element as a view with the path of the running script.
inline rt::Ref<orvexfl::XmlPath> viewOf(const rt::Xml& x, const rt::String& path) {
  return rt::make<orvexfl::XmlPath>(rt::Ref<rt::Xml>(const_cast<rt::Xml*>(&x)), path);
}

// The custom item name an element gives (the recipes' naming rule).
inline rt::String customName(const rt::Xml& x, const rt::Ref<rt::DynStringMap>& vars) {
  return item::Recipe::nameFromElement(x, vars);
}

}  // namespace mining::npc::commands_c
