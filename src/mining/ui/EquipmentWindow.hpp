#pragma once
// The equipment window's static use of a worn item: `firstAction`
// (equippable, slot id) runs the first action of the item equipped in that
// slot of the player or vehicle, for the player (a vehicle's rider), with the
// slot as the item's value holder, so the action works on the worn item. An
// unknown or empty slot, or an item without an available action, does
// nothing; the result says whether an action ran.
//
// Interim: only this static; no window is drawn yet. While a test has set
// `used`, every run appends {equippable, slot, item} to it.

#include "runtime/Array.hpp"
#include "runtime/ClassBuilder.hpp"
#include "runtime/Object.hpp"

namespace mining::ui {

class EquipmentWindow : public rt::Object {
 public:
  RT_CLASS(EquipmentWindow)

  EquipmentWindow() = default;

  static bool firstAction(const rt::Ref<rt::Object>& equippable, const rt::String& slot);

  static rt::Ref<rt::Array<rt::Dynamic>> used;
};

}  // namespace mining::ui
