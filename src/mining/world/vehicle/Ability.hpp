#pragma once
// A vehicle ability that a worn item grants: read from an "ability"
// element, with its hotkey (the "hotkey" attribute minus one; -1 without
// one) and the item definition that grants it.
//
// Interim: the record, its "icon", "animation" and "cost" attributes, and
// `run`, which counts its uses (`runs`, `lastPlayer`) instead of checking
// the availability script and running the event script.

#include <cstdint>

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"

namespace mining::world::vehicle {

class Ability : public rt::Object {
 public:
  RT_CLASS(Ability)

  Ability(rt::Ref<orvexfl::IXml> xml, rt::Ref<rt::Object> item);
  explicit Ability(rt::EmptyTag) {}

  rt::Ref<orvexfl::IXml> xml;
  rt::Ref<rt::Object> item;
  int32_t hotkey = -1;
  // The hotkey button's tile and animation (null: none), and the cost.
  rt::String icon;
  rt::String animation;
  double cost = 0;

  // Uses the ability for `player` riding `vehicle` (either may be null).
  void run(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle = nullptr,
           const rt::Dynamic& extra = rt::Dynamic());
  int32_t runs = 0;
  rt::Ref<rt::Object> lastPlayer;
};

}  // namespace mining::world::vehicle
