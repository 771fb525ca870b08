#pragma once
// An action bound to a hotkey, from an "ability" element of a vehicle
// definition or of an equipment item: its hotkey index (the "hotkey"
// attribute minus one; -1 without a number), the definition it came with
// (`object`: the item definition, null for a vehicle's own), the button's
// icon and animation, the fuel cost per use, and the element, whose
// "available" attribute and child elements make up its script.

#include <cstdint>

#include "orvexfl/IXml.hpp"
#include "runtime/ClassInfo.hpp"
#include "runtime/WeakRef.hpp"

namespace mining::world::vehicle {

class Ability : public rt::Object {
 public:
  RT_CLASS(Ability)

  Ability(const rt::Ref<orvexfl::IXml>& xml, const rt::Dynamic& object);
  explicit Ability(rt::EmptyTag) {}

  int32_t hotkey = -1;
  rt::Dynamic object;
  rt::String icon;
  rt::String animation;
  int32_t cost = 0;
  rt::Ref<orvexfl::IXml> xml;

  // Uses the ability for `player` riding `vehicle` (either may be null).
  void run(const rt::Ref<rt::Object>& player, const rt::Ref<rt::Object>& vehicle = nullptr,
           const rt::Dynamic& extra = rt::Dynamic());
  // How often `run` ran, and for whom last (the HUD's tests read them). The
  // player is held weakly: an ability belongs to an item's shared definition,
  // which must not keep a player (and what it holds) alive.
  int32_t runs = 0;
  rt::WeakRef<rt::Object> lastPlayer;
};

}  // namespace mining::world::vehicle
